#include "Application.h"

#include "MainFrame.h"

#include <wx/sysopt.h>

bool Application::OnInit()
{
    wxSystemOptions::SetOption("msw.remap", 2);
    MainFrame* pFrame = new MainFrame();
    pFrame->CentreOnScreen(wxBOTH);
    pFrame->Show(true);
    SetTopWindow(pFrame);
    return true;
}
