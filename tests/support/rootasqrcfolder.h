#pragma once
// A working folder of the test's own whose entry "qrc:" leads to the root
// folder. The toolkit looks for a compiled-in address it does not find
// below the working folder: "qrc:/path" then names that path, so a text or
// document naming "qrc:" and a file's path reaches that file unless the
// program judges the name itself. The former working folder comes back at
// the end.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class RootAsQrcFolder
{
public:
    RootAsQrcFolder()
        : m_previous(QDir::currentPath())
    {
        m_valid = m_folder.isValid() && QFile::link(QStringLiteral("/"), link())
            && QDir::setCurrent(m_folder.path());
    }
    ~RootAsQrcFolder()
    {
        QDir::setCurrent(m_previous);
        // The link goes first: the folder's removal must never look behind it.
        QFile::remove(link());
    }
    RootAsQrcFolder(const RootAsQrcFolder&) = delete;
    RootAsQrcFolder& operator=(const RootAsQrcFolder&) = delete;

    bool valid() const { return m_valid; }

private:
    QString link() const { return m_folder.filePath(QStringLiteral("qrc:")); }

    QTemporaryDir m_folder;
    QString m_previous;
    bool m_valid = false;
};

} // namespace testsupport
