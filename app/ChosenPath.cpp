#include "app/ChosenPath.h"

#include <wx/filedlg.h>

#include <dlfcn.h>

wxString ChosenPath(const wxFileDialog& dialog)
{
    const wxString path = dialog.GetPath();
#ifdef __WXGTK__
    if (!path.empty())
        return path;
    // The toolkit's own functions, already loaded with it: its headers are not needed for two calls.
    using GetFilename = char* (*)(void*);
    using Release = void (*)(void*);
    static const auto getFilename = reinterpret_cast<GetFilename>(dlsym(RTLD_DEFAULT, "gtk_file_chooser_get_filename"));
    static const auto release = reinterpret_cast<Release>(dlsym(RTLD_DEFAULT, "g_free"));
    if (getFilename && release)
        if (char* szName = getFilename(dialog.GetHandle())) {
            const wxString chosen(szName, *wxConvFileName);
            release(szName);
            return chosen;
        }
#endif
    return path;
}
