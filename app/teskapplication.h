#pragma once
// The program's main window: owns the one database object.

#include <QMainWindow>

class AddressDB;

class TeskApplication : public QMainWindow
{
    Q_OBJECT
public:
    TeskApplication();
    ~TeskApplication() override;

    AddressDB* database() const { return m_db; }
    static QString standardDBName();

private:
    AddressDB* m_db;
};
