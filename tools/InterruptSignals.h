#pragma once
// SIGINT and SIGTERM as Cancel: while an instance lives, the first of them only sets a flag the
// conversion loop looks at, so the output is finished before the program ends; a second one
// ends the program at once, as it would have without us.

#include <csignal>

class InterruptSignals {
public:
    InterruptSignals();
    ~InterruptSignals();
    InterruptSignals(const InterruptSignals&) = delete;
    InterruptSignals& operator=(const InterruptSignals&) = delete;

    // The signal that came, 0 while none has.
    static int Received() { return s_iSignal; }

private:
    static void OnSignal(int iSignal);
    static volatile std::sig_atomic_t s_iSignal;

    struct sigaction m_oldInt {};
    struct sigaction m_oldTerm {};
};
