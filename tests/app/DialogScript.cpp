#include "tests/app/DialogScript.h"

#include "app/ChosenPath.h"
#include "tests/gui/GuiTest.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

DialogScript& DialogScript::Then(Answer answer)
{
    m_Answers.push_back(std::move(answer));
    return *this;
}

std::vector<std::string> DialogScript::Texts() const
{
    std::vector<std::string> texts;
    for (const ShownDialog& shown : m_Shown)
        texts.push_back(shown.text);
    return texts;
}

int DialogScript::Enter(wxDialog* pDialog)
{
    ShownDialog shown;
    if (auto* pMessage = dynamic_cast<wxMessageDialog*>(pDialog)) {
        shown.text = (pMessage->GetCaption() + ": " + pMessage->GetMessage()).utf8_string();
        shown.style = pMessage->GetMessageDialogStyle();
        shown.details = pMessage->GetExtendedMessage().utf8_string();
    } else if (auto* pFile = dynamic_cast<wxFileDialog*>(pDialog)) {
        shown.text = pFile->GetMessage().utf8_string();
        shown.wildcard = pFile->GetWildcard().utf8_string();
        shown.fileName = pFile->GetFilename().utf8_string();
        shown.folder = pFile->GetDirectory().utf8_string();
        shown.style = pFile->GetWindowStyle();
    } else {
        shown.text = pDialog->GetTitle().utf8_string();
    }
    // Set before the copy goes into m_Shown. The entry is stored before the answer runs, so it is
    // there even while the dialog is still open.
    shown.bExpected = m_iNext < m_Answers.size();
    m_Shown.push_back(shown);
    if (!shown.bExpected)
        return wxID_CANCEL;
    // The index advances before the answer is called, so a dialog opened during that answer gets
    // the next one.
    return m_Answers[m_iNext++](*pDialog);
}

namespace {
// wxGTK hands GTK a name as UTF-8; one that is not (Latin-1) is set as the bytes it is, as a
// user's click in the chooser sets it.
void SetFilenameBytes(wxFileDialog& dialog, const std::string& path)
{
    using SetFilename = int (*)(void*, const char*);
    static const auto setFilename = reinterpret_cast<SetFilename>(dlsym(RTLD_DEFAULT, "gtk_file_chooser_set_filename"));
    ASSERT_NE(setFilename, nullptr);
    setFilename(dialog.GetHandle(), path.c_str());
}
} // namespace

DialogScript::Answer ChooseFile(const std::string& path)
{
    return [path](wxDialog& dialog) {
        auto* pFile = dynamic_cast<wxFileDialog*>(&dialog);
        if (!pFile)
            return static_cast<int>(wxID_CANCEL);
        // The file system's bytes, as the window reads them back.
        const wxString wanted(path.c_str(), *wxConvFileName);
        if (wxString::FromUTF8(path).empty())
            SetFilenameBytes(*pFile, path);
        else
            pFile->SetPath(wanted);
        // GTK takes a save dialog's folder in the background; wait until the path reads back.
        for (int i = 0; i < 200 && ChosenPath(*pFile) != wanted; ++i)
            PumpEvents(10);
        EXPECT_EQ(ChosenPath(*pFile), wanted);
        return static_cast<int>(wxID_OK);
    };
}

DialogScript::Answer Press(int iResult)
{
    return [iResult](wxDialog&) { return iResult; };
}

DialogScript::Answer RunShown(std::function<void(wxDialog&)> whileShown)
{
    return [whileShown](wxDialog& dialog) {
        // The dialog's loop does not run yet: CallAfter queues the call, and wxID_NONE below lets
        // the dialog start the loop that delivers it.
        dialog.CallAfter([whileShown, &dialog] {
            whileShown(dialog);
            // A failed check inside must not leave the test stuck in the dialog.
            if (dialog.IsModal())
                dialog.EndModal(wxID_CANCEL);
        });
        return static_cast<int>(wxID_NONE);
    };
}
