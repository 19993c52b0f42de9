#include "number.h"

// FIXME: placeholder until the conversion is written.
namespace kelvor {
ConversionError::ConversionError(QString text)
    : m_text(std::move(text))
    , m_message(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(m_text))
    , m_utf8(m_message.toUtf8())
{
}
int32_t toInt(const QString& text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok)
        throw ConversionError(text);
    return v;
}
bool tryToInt(const QString& text, int32_t* value)
{
    bool ok = false;
    *value = text.toInt(&ok);
    return ok;
}
QString errorBoxText(const QString& message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}
}  // namespace kelvor
