#pragma once
// Icons of the file chooser: the program's own pictures for the user data
// folder, the download folder and the kinds of registration files.

#include <QFileIconProvider>

class IconProvider : public QFileIconProvider
{
public:
    IconProvider() = default;
    ~IconProvider() override = default;

    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
};
