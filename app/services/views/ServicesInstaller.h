// Puts the online services into the running program: the web-service client's address
// (a setting) and account token (the credential store), the new-window opener for
// generated scripts and content packs, the recording's script summary, the landing
// screen's script form, the card list's "Generate..." popover and the generated-image
// control of card edit zones. uninstall() takes them out again. Main thread.
#pragma once

namespace vantle {

class ServicesInstaller {
public:
    static void install();
    static void uninstall();
};

} // namespace vantle
