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
    TypingLimit(QLineEdit* box, int maxLength) : QValidator(box), m_maxLength(maxLength)
    {
        // While the box validates an edit it already holds the edited text: remember the last one.
        m_lastLength = box->text().size();
        connect(box, &QLineEdit::textChanged, this,
                [this](const QString& text) { m_lastLength = text.size(); });
    }

    State validate(QString& input, int&) const override
    {
        // Refuse only what would grow the text beyond the limit; shortening is always allowed.
        if (input.size() > m_maxLength && input.size() > m_lastLength)
            return Invalid;
        return Acceptable;
    }

private:
    int m_maxLength;
    qsizetype m_lastLength = 0;
};

} // namespace

void limitTyping(QLineEdit* box, int maxLength)
{
    box->setValidator(new TypingLimit(box, maxLength));
}

} // namespace kr
