/*
 * Holds the settings in one wxFileConfig for the object's whole life: loads read its entries from
 * memory, and each save writes its entries there and then calls Flush to put them on disk. Numbers
 * are read through ReadNumber, which keeps a missing entry apart from a stored zero, so that a
 * load can fall back on the caller's record or an empty rectangle. wxWidgets' log messages are
 * silenced wherever the disk is touched, since they would otherwise surface as message boxes.
 */
#include "app/Preferences.h"

#include "settings/CodecPropsDlg.h"

#include <wx/fileconf.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

#include <algorithm>
#include <limits>

namespace {
const char* const szFolderName = "tessaly";
const char* const szFileName = "tessaly.conf";

// Ties a key to the member it fills, so that loading and saving walk the same table and cannot
// disagree. A further int32_t setting needs only a row; other types are handled one by one in both
// methods.
struct NumberField {
    const char* szKey;
    int32_t tCodecParams::*pMember;
};

const NumberField CODEC_NUMBERS[] = {
    {"/Output/AudioBitrate", &tCodecParams::iAudioBitrate},
    {"/Output/AudioChannels", &tCodecParams::iAudioChannels},
    {"/Output/AudioSampleRate", &tCodecParams::iAudioSampleRate},
    {"/Output/VideoBitrate", &tCodecParams::iVideoBitrate},
    {"/Output/GopSize", &tCodecParams::iGopSize},
    {"/Output/Fps", &tCodecParams::iFps},
    {"/Output/Width", &tCodecParams::iWidth},
    {"/Output/Height", &tCodecParams::iHeight},
};
const char* const szAudioEnabled = "/Output/AudioEnabled";
const char* const szPictureFit = "/Output/PictureFit";
// In whole kB, as the settings offer it.
const char* const szSizeLimit = "/Output/SizeLimitKB";
// The kind is kept by its extension: readable, and independent of the enumeration's order.
const char* const szKind = "/Output/Kind";

const char* const szInputFolder = "/Folders/Input";
const char* const szOutputFolder = "/Folders/Output";
const char* const szRecentFiles = "/RecentFiles";
const char* const WINDOW_KEYS[] = {"/Window/X", "/Window/Y", "/Window/Width", "/Window/Height"};

// Loading tries the kinds from 0 up to OUTPUT_FLV, so a kind numbered after it would be saved but
// not recognised again.
const int iKinds = OUTPUT_FLV + 1;
} // namespace

Preferences::Preferences()
{
    // A file that cannot be read or parsed would otherwise be reported in a message box.
    wxLogNull quiet;
    // Only the local file is named and asked for, so no system-wide settings are merged in.
    m_pConfig = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, GetFilePath(), wxEmptyString,
                                               wxCONFIG_USE_LOCAL_FILE);
    // Folder names are kept as they are, "$" and all.
    m_pConfig->SetExpandEnvVars(false);
}

Preferences::~Preferences()
{
    // The config writes what is unwritten once more on its way out; that may fail as before.
    wxLogNull quiet;
    // Reset here while the log is still silenced: left to the member's own destruction, the last
    // write would run after `quiet` is gone.
    m_pConfig.reset();
}

wxString Preferences::GetFilePath()
{
    wxStandardPaths& paths = wxStandardPaths::Get();
    // Must come before GetUserConfigDir, which in the classic layout gives the home folder itself.
    // The paths object is shared by the whole process, so the layout stays set.
    paths.SetFileLayout(wxStandardPaths::FileLayout_XDG);
    return wxFileName(paths.GetUserConfigDir() + "/" + szFolderName, szFileName).GetFullPath();
}

std::optional<int32_t> Preferences::ReadNumber(const wxString& key) const
{
    long lValue = 0;
    if (!m_pConfig->Read(key, &lValue))
        return std::nullopt;
    // Clamped while still a long, because a bare cast could wrap: 4294967297 would turn into 1
    // instead of 2147483647.
    return static_cast<int32_t>(
        std::clamp<long>(lValue, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void Preferences::Flush()
{
    // Settings that cannot be written are lost, and nothing else.
    wxLogNull quiet;
    // The config does not create its folder, so the first write would fail without this; a folder
    // that already exists is fine.
    wxFileName::Mkdir(wxPathOnly(GetFilePath()), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    m_pConfig->Flush();
}

tCodecParams Preferences::LoadCodecParams(const tCodecParams& fallback) const
{
    tCodecParams params = fallback;
    for (const NumberField& field : CODEC_NUMBERS)
        params.*field.pMember = ReadNumber(field.szKey).value_or(params.*field.pMember);
    params.bAudioEnabled = ReadNumber(szAudioEnabled).value_or(params.bAudioEnabled) != 0;
    params.ePictureFit = static_cast<enumPictureFit>(ReadNumber(szPictureFit).value_or(params.ePictureFit));
    // Multiplied in 64 bits, as 3000000 kB is 3000000000 bytes, too many for an int32_t. The
    // division drops any part of a kB: 1500999 comes back as 1500000.
    params.iSizeLimit = int64_t{1000} * ReadNumber(szSizeLimit).value_or(params.iSizeLimit / 1000);
    const wxString kind = m_pConfig->Read(szKind, wxString());
    // With no matching extension the fallback's kind stays.
    for (int i = 0; i < iKinds; ++i)
        if (kind == GetFileExtFromCodecID(static_cast<enumOutputCodec>(i)))
            params.eOutputCodec = static_cast<enumOutputCodec>(i);
    CodecPropsDlg::DoParamsValidation(params);
    return params;
}

void Preferences::SaveCodecParams(const tCodecParams& params)
{
    for (const NumberField& field : CODEC_NUMBERS)
        m_pConfig->Write(field.szKey, static_cast<long>(params.*field.pMember));
    m_pConfig->Write(szAudioEnabled, params.bAudioEnabled);
    m_pConfig->Write(szPictureFit, static_cast<long>(params.ePictureFit));
    m_pConfig->Write(szSizeLimit, static_cast<long>(params.iSizeLimit / 1000));
    m_pConfig->Write(szKind, wxString(GetFileExtFromCodecID(params.eOutputCodec)));
    Flush();
}

wxString Preferences::LoadInputFolder() const
{
    return m_pConfig->Read(szInputFolder, wxString());
}

void Preferences::SaveInputFolder(const wxString& folder)
{
    m_pConfig->Write(szInputFolder, folder);
    Flush();
}

wxString Preferences::LoadOutputFolder() const
{
    return m_pConfig->Read(szOutputFolder, wxString());
}

void Preferences::SaveOutputFolder(const wxString& folder)
{
    m_pConfig->Write(szOutputFolder, folder);
    Flush();
}

void Preferences::LoadRecentFiles(wxFileHistory& history) const
{
    // The slash at the end matters: the path changer enters the group before the last slash, and
    // without it the history would be read from the root.
    const wxConfigPathChanger inGroup(m_pConfig.get(), wxString(szRecentFiles) + "/");
    history.Load(*m_pConfig);
}

void Preferences::SaveRecentFiles(wxFileHistory& history)
{
    {
        const wxConfigPathChanger inGroup(m_pConfig.get(), wxString(szRecentFiles) + "/");
        history.Save(*m_pConfig);
    }
    Flush();
}

wxRect Preferences::LoadWindowRect() const
{
    int32_t iValues[4] = {};
    for (int i = 0; i < 4; ++i) {
        // One missing coordinate discards the whole place, rather than mixing kept values with
        // zeros.
        const std::optional<int32_t> iValue = ReadNumber(WINDOW_KEYS[i]);
        if (!iValue)
            return wxRect();
        iValues[i] = *iValue;
    }
    const wxRect rect(iValues[0], iValues[1], iValues[2], iValues[3]);
    // Only the size is checked: x and y may rightly be negative on a display left of or above the
    // main one.
    return rect.GetWidth() > 0 && rect.GetHeight() > 0 ? rect : wxRect();
}

void Preferences::SaveWindowRect(const wxRect& rect)
{
    // Same order as WINDOW_KEYS, which LoadWindowRect relies on too.
    const int iValues[4] = {rect.x, rect.y, rect.width, rect.height};
    for (int i = 0; i < 4; ++i)
        m_pConfig->Write(WINDOW_KEYS[i], static_cast<long>(iValues[i]));
    Flush();
}
