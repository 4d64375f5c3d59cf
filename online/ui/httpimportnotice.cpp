#include "online/ui/httpimportnotice.h"

#include <QMessageBox>

HttpImportNotice::HttpImportNotice() = default;

HttpImportNotice::~HttpImportNotice() = default;

void HttpImportNotice::show(const QString& title, const QString& richText)
{
    m_box = std::make_unique<QMessageBox>(QMessageBox::Information, title, richText,
                                          QMessageBox::Ok);
    m_box->setTextFormat(Qt::RichText);
    // Not modal: the wait holds the input of the other windows itself.
    m_box->setWindowModality(Qt::NonModal);
    m_box->show();
}

void HttpImportNotice::close()
{
    m_box.reset();
}
