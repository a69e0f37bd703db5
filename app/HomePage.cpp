/*
 * Turns the build's home page setting into an address a browser can open, resolving a relative
 * path against the prefix found from the running executable.
 */
#include "app/HomePage.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

wxString ResolveHomePageAddress(const wxString& setting, const wxString& prefixDir)
{
    if (setting.Contains("://"))
        return setting;
    wxFileName file(setting);
    file.MakeAbsolute(prefixDir);
    file.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return wxFileName::FileNameToURL(file);
}

wxString GetHomePageAddress()
{
    const wxString executableDir = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
    // DirName treats the whole path as a folder, so GetPath returns all of it.
    wxFileName prefix = wxFileName::DirName(executableDir + "/" + TESSALY_BIN_TO_PREFIX);
    prefix.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return ResolveHomePageAddress(TESSALY_HOME_PAGE, prefix.GetPath());
}
