#include "utils/Utilities.h"

#include <wx/utils.h>

namespace {
// Where the extension's "." is: the last one of the name part (after the last "/"), so that
// a folder with a dot in its name is never taken for the extension.
int ExtensionDot(const wxString& path)
{
    const int iDot = path.Find('.', true);
    const int iSlash = path.Find('/', true);
    return iDot > iSlash ? iDot : wxNOT_FOUND;
}
} // namespace

bool IsExtExist(const wxString& path)
{
    return ExtensionDot(path) != wxNOT_FOUND;
}

wxString ReplaceFileExt(const wxString& path, const wxString& ext)
{
    const int iDot = ExtensionDot(path);
    if (iDot == wxNOT_FOUND)
        return path + "." + ext;
    return path.Left(iDot + 1) + ext;
}

wxString MakeOutputFileName(const wxString& inputPath, const wxString& ext)
{
    // The most bytes a name takes on the file systems people keep videos on.
    constexpr size_t kNameBytes = 255;
    const int iDot = ExtensionDot(inputPath);
    const wxString stem = iDot == wxNOT_FOUND ? inputPath : inputPath.Left(iDot);
    const wxString suffix = ReplaceFileExt(inputPath, ext) == inputPath ? " (converted)." + ext : "." + ext;
    const int iSlash = stem.Find('/', true);
    const wxString folder = stem.Left(iSlash + 1);
    // A long title less its last characters, where the new ending takes more bytes.
    wxString title = stem.Mid(iSlash + 1);
    while (!title.empty() && (title + suffix).fn_str().length() > kNameBytes)
        title.RemoveLast();
    return folder + title + suffix;
}

wxString ExtractFileNameFromFullName(const wxString& path)
{
    const int iSlash = path.Find('/', true);
    if (iSlash == wxNOT_FOUND)
        return path;
    return path.Mid(iSlash + 1);
}

wxString AnyCaseWildcard(const wxString& wildcard)
{
    wxString result;
    // Descriptions and patterns take turns between the bars.
    bool bPattern = false;
    for (const wxUniChar c : wildcard) {
        if (c == '|')
            bPattern = !bPattern;
        const wxString lower = wxString(c).Lower(), upper = wxString(c).Upper();
        result += bPattern && lower != upper ? "[" + lower + upper + "]" : wxString(c);
    }
    return result;
}

wxString FromUtf8KeepingBytes(const std::string& text)
{
    return wxString(text.c_str(), wxMBConvUTF8(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA));
}

void OpenFileInApplication(const wxString& path)
{
#ifdef __APPLE__
    const char* const szOpener = "open";
#else
    const char* const szOpener = "xdg-open";
#endif
    // argv form: the path stays one argument and no shell sees it.
    const wxCharBuffer file = path.fn_str();
    const char* argv[] = {szOpener, file.data(), nullptr};
    wxExecute(argv, wxEXEC_ASYNC);
}
