#include "masterdata/typinglimit.h"

#include <QLineEdit>
#include <QValidator>

namespace kr
{

namespace
{

class TypingLimit : public QValidator
{
public:
    TypingLimit(QLineEdit* box, int maxLength) : QValidator(box), m_box(box), m_maxLength(maxLength) {}

    State validate(QString& input, int&) const override
    {
        // Refuse only what would grow the text beyond the limit; shortening is always allowed.
        if (input.size() > m_maxLength && input.size() > m_box->text().size())
            return Invalid;
        return Acceptable;
    }

private:
    QLineEdit* m_box;
    int m_maxLength;
};

} // namespace

void limitTyping(QLineEdit* box, int maxLength)
{
    box->setValidator(new TypingLimit(box, maxLength));
}

} // namespace kr
