#pragma once
// The windows of the update checker: the new-version notice with its check
// box, the download's progress window and the closing of all windows
// before an installer starts. The main window gives one to its checker.

#include "online/httpupdatechecker.h"

#include <memory>

class ProgressWindow;

class UpdateFrontend : public HttpUpdateChecker::Frontend
{
public:
    UpdateFrontend();
    ~UpdateFrontend() override;

    NoticeAnswer askNewVersion(const QString& title, const QString& text,
                               const QString& checkBoxText, bool offerInstall) override;
    void showProgress(qint64 value, qint64 maximum) override;
    void hideProgress() override;
    void closeAllWindows() override;

    // The progress window, made at the first download; null before.
    ProgressWindow* progressWindow() const { return m_progressWindow.get(); }

private:
    std::unique_ptr<ProgressWindow> m_progressWindow;
};
