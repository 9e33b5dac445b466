#pragma once

#include <QValidator>

class QComboBox;
class QLineEdit;

// Refuses typed or pasted text that the class files cannot hold (Windows-1250).
class CodePageValidator : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};

// What a user may type into a text field: only characters of the code page,
// and no more than the field's limit (limit <= 0: none). Text the program
// sets stays whole even when it is longer than the limit (a value read from a
// file, a template, a long date of birth): typing can only shorten it then.
// QLineEdit::setMaxLength would cut such text.
void limitTyping(QLineEdit *edit, int limit);
void limitTyping(QComboBox *combo, int limit);
