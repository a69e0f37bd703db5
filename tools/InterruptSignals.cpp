#include "tools/InterruptSignals.h"

volatile std::sig_atomic_t InterruptSignals::s_iSignal = 0;

InterruptSignals::InterruptSignals()
{
    struct sigaction action {};
    action.sa_handler = &InterruptSignals::OnSignal;
    sigemptyset(&action.sa_mask);
    // The handler is undone by the first signal: the second one takes the default way out.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, &m_oldInt);
    sigaction(SIGTERM, &action, &m_oldTerm);
}

InterruptSignals::~InterruptSignals()
{
    sigaction(SIGINT, &m_oldInt, nullptr);
    sigaction(SIGTERM, &m_oldTerm, nullptr);
}

void InterruptSignals::OnSignal(int iSignal)
{
    s_iSignal = iSignal;
}
