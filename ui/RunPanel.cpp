#include "ui/RunPanel.h"

#include <QFontMetrics>

namespace hopwick {

namespace {

// Dark enough to read on the menu bar's light grey.
constexpr const char* kAhead = "#1a7f37";
constexpr const char* kBehind = "#c62828";
constexpr const char* kGold = "#a87a00";

QString Coloured(const QString& text, const char* colour) {
    return QStringLiteral("<span style=\"color:%1\">%2</span>").arg(QLatin1String(colour), text.toHtmlEscaped());
}

}  // namespace

RunPanel::RunPanel(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("runTimer"));
    setTextFormat(Qt::RichText);
    setContentsMargins(8, 0, 8, 0);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The menu bar lays its corner out once: room for the longest text, in
    // bold, so that nothing is cut when a split or "New record" comes.
    QFont bold = font();
    bold.setBold(true);
    const int longest =
        QFontMetrics(bold).horizontalAdvance(QStringLiteral("Win 88:88.88 +88:88.88   88:88.88  New record"));
    setMinimumWidth(longest + 16);
    Show(TimerView{});
}

void RunPanel::Show(const TimerView& view) {
    if (view == shown_ && !text().isEmpty()) return;
    shown_ = view;
    QString html;
    if (!view.split.empty()) {
        html += QString::fromStdString(view.split).toHtmlEscaped();
        if (!view.difference.empty()) {
            const QString difference = QString::fromStdString(view.difference);
            html += QStringLiteral("&nbsp;") + (view.lead == SplitLead::Ahead    ? Coloured(difference, kAhead)
                                               : view.lead == SplitLead::Behind ? Coloured(difference, kBehind)
                                                                                : difference.toHtmlEscaped());
        }
        html += QStringLiteral("&nbsp;&nbsp;&nbsp;");
    }
    const QString time = QString::fromStdString(view.time.empty() ? std::string("0:00.00") : view.time);
    html += view.newRecord ? QStringLiteral("<b>%1</b>").arg(Coloured(time + QStringLiteral("  New record"), kGold))
                           : QStringLiteral("<b>%1</b>").arg(time.toHtmlEscaped());
    setText(html);
}

}  // namespace hopwick
