#include "app/teskapplication.h"

#include "db/addressdb.h"
#include "db/gemoprops.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>

TeskApplication::TeskApplication()
    : m_db(new AddressDB)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Dufa_Olvin"));
    QCoreApplication::setApplicationName(QStringLiteral("Tesk"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.4.3"));
    setWindowTitle(QStringLiteral("%1 - Qt").arg(QCoreApplication::applicationName()));

    const QString path = standardDBName();
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (m_db->open(path, false))
        GemoProps::instance()->setDB(m_db);

    auto* label = new QLabel(QStringLiteral("<h2>Tesk</h2>") + path.toHtmlEscaped(), this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    resize(800, 600);
}

TeskApplication::~TeskApplication()
{
    delete m_db;
}

QString TeskApplication::standardDBName()
{
    return QDir::homePath() + QStringLiteral("/AppData/Local/Dufa_Olvin/databases/Tesk.ldb");
}
