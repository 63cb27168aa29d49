/*
 * Shows a block of wrapped markdown in a label that takes its final size once, in the constructor,
 * from the text it is given.
 */
#include "app/audio-ui/HelpText.h"

#include <QStyle>

namespace vantle {

HelpText::HelpText(QString markdown, QWidget* parent) : QLabel(parent), markdown_(std::move(markdown))
{
    setTextFormat(Qt::MarkdownText);
    // Every line feed of the text starts a new line, as written.
    QString shown = markdown_;
    // Markdown runs consecutive lines together into one paragraph; two spaces before the line feed
    // force a break. markdown_ keeps the text without them.
    shown.replace(QLatin1Char('\n'), QStringLiteral("  \n"));
    setText(shown);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const int padding = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    setContentsMargins(padding, padding, padding, padding);
    setFixedWidth(textWidth + 2 * padding);
    // Has to come last, because the wrapped height depends on the text, the margins and the width
    // fixed just above.
    setFixedHeight(heightForWidth(width()));
}

QString HelpText::virtualMicHelpText()
{
    return tr("**Vantle Audio**\n"
              "Vantle Audio is your virtual mic that can be selected in other apps like Zoom, Teams or your streaming "
              "software.\n");
}

QString HelpText::headphoneMonitoringHelpText()
{
    return tr("**Headphone Monitoring**\n"
              "Headphones are recommended when using Vantle.\n"
              "If your headphones aren't plugged in, monitoring will be muted to prevent any potential feedback.\n"
              "Your main microphone will usually remain muted to prevent a distracting delay in your headphones.\n"
              "Other sources (windows, videos and music) are usually monitored by default.");
}

} // namespace vantle
