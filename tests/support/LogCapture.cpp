#include "LogCapture.h"

namespace {

QtMessageHandler passOn = nullptr;
QStringList *activeLines = nullptr;

void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (activeLines)
        activeLines->append(message);
    if (passOn)
        passOn(type, context, message);
}

} // namespace

LogCapture::LogCapture()
{
    activeLines = &m_lines;
    m_previous = qInstallMessageHandler(capture);
    passOn = m_previous;
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    activeLines = nullptr;
    passOn = nullptr;
}

QStringList LogCapture::lines() const
{
    return m_lines;
}

QString LogCapture::lineContainingAny(const QStringList &texts) const
{
    for (const QString &line : m_lines) {
        for (const QString &text : texts) {
            if (!text.isEmpty() && line.contains(text))
                return line;
        }
    }
    return {};
}
