#pragma once
// The product home page address, one build setting (TESSALY_HOME_PAGE) shared by the main
// window's link, both Help commands and the About box.

#include <wx/string.h>

// The address for this run of the program. A relative setting (by default the bundled user
// guide) names a file under the installation prefix of the running executable, so the guide
// opens offline from an installed program and from a build tree alike.
wxString GetHomePageAddress();

// The address a setting stands for: an address with a scheme ("https://...") as it is, a file
// path (absolute, or relative to prefixDir) as a file:// address.
wxString ResolveHomePageAddress(const wxString& setting, const wxString& prefixDir);
