// Turns SIGINT, SIGTERM and SIGHUP (the terminal closed, a logout) into a flag the program polls once a
// frame, so that a quit from the terminal or the session saves and ends like any other quit. A second signal
// while the first is still pending ends the process at once (the store's last commit is safe either way).
// Signal dispositions belong to the process, so this one state is process-wide.
#pragma once

namespace eng {

class QuitSignal {
public:
    // Installs the handlers; false when the system refused.
    static bool Install();
    // Restores the handlers found at Install().
    static void Uninstall();
    static bool Requested();
    // The signal that asked, 0 when none did (or Request() did).
    static int Signal();
    static void Request();
    static void Clear();
};

} // namespace eng
