#pragma once
// The choice of a three-letter nation code: the built-in codes in a combo
// box with completion; editable boxes take typed codes in capitals only and
// show an incomplete code in red. Users read the code from the combo box's
// current or edit text (nation()), and follow editTextChanged.

#include <QComboBox>
#include <QRegularExpressionValidator>
#include <QStringList>

class NationSelector : public QComboBox
{
public:
    // The validator of the edit field: turns the input into capitals and
    // paints its owner's text red until the code is complete.
    class Validator : public QRegularExpressionValidator
    {
    public:
        explicit Validator(QObject* parent);
        State validate(QString& input, int& pos) const override;
    };

    // Editable selectors.
    explicit NationSelector(QWidget* parent = nullptr, const char* nation = nullptr);
    NationSelector(QWidget* parent, const QString& nation);
    // Editable or not as asked.
    NationSelector(bool editable, QWidget* parent, const char* nation);
    NationSelector(bool editable, QWidget* parent, const QString& nation);
    ~NationSelector() override;

    // Selects a built-in code (exact, case-sensitive match). Any other code
    // is shown without replacing an offered code: in the edit field of an
    // editable box (in capitals where it consists of letters), as an extra
    // entry at the end otherwise. An empty code shows an empty field. A null
    // pointer changes nothing (a null preset shows the first code).
    void setNation(const char* code);
    void setNation(const QString& code);
    // The code shown.
    QString nation() const;

    const QStringList& codes() const { return m_codes; }

private:
    void setUp();

    Validator* m_validator = nullptr; // owned by the edit field
    QStringList m_codes;
};
