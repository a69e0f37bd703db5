#include "app/Application.h"

#include "app/MainFrame.h"

#include <wx/cmdline.h>
#include <wx/filename.h>

bool Application::OnInit()
{
    // The toolkit's own handling of the command line (--help, a bad option) comes first.
    if (!wxApp::OnInit())
        return false;
    MainFrame* pFrame = new MainFrame();
    pFrame->PlaceOnScreen();
    pFrame->Show(true);
    SetTopWindow(pFrame);
    if (!m_inputFile.empty())
        pFrame->OpenInputFile(m_inputFile);
    return true;
}

void Application::OnInitCmdLine(wxCmdLineParser& parser)
{
    wxApp::OnInitCmdLine(parser);
    parser.AddParam("FILE", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
}

bool Application::OnCmdLineParsed(wxCmdLineParser& parser)
{
    if (parser.GetParamCount() > 0)
        // Absolute, so that the recent files and the output's folder do not depend on where it started.
        m_inputFile = wxFileName(parser.GetParam(0)).GetAbsolutePath();
    return wxApp::OnCmdLineParsed(parser);
}
