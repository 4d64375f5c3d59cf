#pragma once
// The notice of a results-page import: an information box without parent
// that stays open while the page is fetched. The caller holds the user's
// input meanwhile (WorkInputHold); the box, made during the wait, takes it.

#include "online/teskhttpimport.h"

#include <memory>

class QMessageBox;

class HttpImportNotice : public TeskHttpImport::Notice
{
public:
    HttpImportNotice();
    ~HttpImportNotice() override;

    void show(const QString& title, const QString& richText) override;
    void close() override;

    // The box while it is shown; null otherwise.
    QMessageBox* box() const { return m_box.get(); }

private:
    std::unique_ptr<QMessageBox> m_box;
};
