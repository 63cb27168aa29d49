// The executable's entry: records the application's identity, then runs the application
// with its picture, sources and outputs until it terminates.
#include "app/main/ProgramParts.h"
#include "app/shell/Bundle.h"
#include "app/shell/views/TarquelleApp.h"

int main(int argc, char** argv)
{
    vantle::Bundle::setMain({QStringLiteral("Vantle Kestrune"), QStringLiteral(VANTLE_VERSION_STRING),
                             QStringLiteral(VANTLE_BUILD_NUMBER)});
    return vantle::TarquelleApp::main(argc, argv, [] { return std::make_shared<vantle::ProgramParts>(); });
}
