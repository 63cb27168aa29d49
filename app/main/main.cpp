// The executable's entry: records the application's identity, then runs the application
// until it terminates.
#include "app/shell/Bundle.h"
#include "app/shell/TarquelleApp.h"

int main(int argc, char** argv)
{
    vantle::Bundle::setMain({QStringLiteral("Vantle Kestrune"), QStringLiteral(VANTLE_VERSION_STRING),
                             QStringLiteral(VANTLE_BUILD_NUMBER)});
    return vantle::TarquelleApp::main(argc, argv);
}
