// The bottom strip of a chooser window: "OK" and "Отмена" at its right.
#include "widgets/ok_cancel_strip.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QWidget>

QWidget* makeOkCancelStrip(QWidget* parent, const char* panelName, QPushButton*& ok, QPushButton*& cancel) {
    auto* strip = new QWidget(parent);
    strip->setObjectName(QString::fromLatin1(panelName));
    auto* layout = new QHBoxLayout(strip);
    layout->setContentsMargins(4, 4, 4, 4);
    ok = new QPushButton(QStringLiteral("OK"), strip);
    ok->setObjectName(QStringLiteral("Button1"));
    cancel = new QPushButton(QStringLiteral("Отмена"), strip);
    cancel->setObjectName(QStringLiteral("Button2"));
    for (QPushButton* b : {ok, cancel}) {
        b->setAccessibleName(b->text());
        b->setAutoDefault(true);   // Enter on the focused button presses it
        b->setMinimumWidth(75);
    }
    layout->addStretch(1);
    layout->addWidget(ok);
    layout->addWidget(cancel);
    return strip;
}
