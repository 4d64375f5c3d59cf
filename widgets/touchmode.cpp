/*
 * Decides touch mode once per process through the VirtualKeyboard bridge, keeping the answer in
 * its touchState, and supplies the finger size, font and style sheet for the touch look. enabled()
 * returns false early unless the environment asked for the vkim input method and at least one
 * touch screen exists. It then either asks the user to choose between keyboard and touch, or
 * reports that the plugin cannot be loaded. Only a touch choice creates the input method and sends
 * it the TouchInputOn event.
 */
#include "widgets/touchmode.h"

#include "widgets/gemoicon.h"
#include "widgets/virtualkeyboard.h"
#include "widgets/vkimevent.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>

// The texts keep the translation context of the application frame, where
// they were first written.

bool TouchMode::enabled()
{
    VirtualKeyboard* keyboard = VirtualKeyboard::instance();
    // A stored 0 or 1 is returned at once; a bridge put in by setInstance starts at -1 and decides
    // again.
    if (keyboard->touchState >= 0)
        return keyboard->touchState == 1;
    // Setting 0 before any check means that every early return, and the branch for a missing
    // plugin, count as an "off" decision, so later calls never ask again.
    keyboard->touchState = 0;
    const QString pluginKey = QString::fromLatin1(VirtualKeyboard::pluginKey);
    if (keyboard->requestedInputMethod() != pluginKey)
        return false;
    qDebug("%d touch devices found", keyboard->touchDeviceCount());
    if (keyboard->touchScreenCount() == 0)
        return false;

    if (keyboard->availableInputMethods().contains(pluginKey)) {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Toucheingabe / Touchinput"),
                        QStringLiteral(
                            "Ihr PC verfügt über einen Touchbildschirm.<br> Wollen Sie die Eingaben "
                            "mittels <b>Toucheingabe</b> oder <b>Tastatur</b> vornehmen?<br><br>"
                            "Your PC has an touchscreen.<br>Do you want to use the "
                            "<b>touchscreen</b> or only the <b>keyboard</b>?"),
                        QMessageBox::NoButton, nullptr);
        const QSize size(64, 64);
        // Both buttons show only icons and carry object names to find them by; any answer other
        // than the touch button stores 0.
        QPushButton* keyboardButton = box.addButton(QString(), QMessageBox::ActionRole);
        keyboardButton->setIcon(
            QIcon(gemoIcon(IconKeyboard).pixmap(128, 128).scaled(size, Qt::KeepAspectRatio)));
        keyboardButton->setIconSize(size);
        keyboardButton->setObjectName(QStringLiteral("keyboard"));
        QPushButton* touchButton = box.addButton(QString(), QMessageBox::ActionRole);
        touchButton->setIcon(
            QIcon(gemoIcon(IconTouch).pixmap(128, 128).scaled(size, Qt::KeepAspectRatio)));
        touchButton->setIconSize(size);
        touchButton->setObjectName(QStringLiteral("touch"));
        box.exec();
        keyboard->touchState = box.clickedButton() == touchButton ? 1 : 0;
    } else {
        QMessageBox box(
            QMessageBox::Information, QCoreApplication::translate("ApplicationWindow", "Toucheingabe"),
            QCoreApplication::translate("ApplicationWindow", "Ihr PC verfügt über einen Touchbildschirm.<br><br> Jedoch konnte das benötigte "
                  "plugin für die <b>virturelle Tastatur nicht gefunden</b> werden!<br>Entweder die "
                  "<b>Installation war unvollständig</b>, oder auf dem PC befindet sich noch eine "
                  "<b>andere QT Installation</b> (die irrtümlicher Weise verwendet wird).<br><br>"
                  "Die Toucheingabe ist somit leider nicht möglich."),
            QMessageBox::Ok, nullptr);
        box.exec();
    }

    // When create() fails, no event is sent, yet touchState stays 1 and the call still returns
    // true.
    if (keyboard->touchState == 1 && keyboard->create())
        keyboard->sendEvent(VkImEvent(VkImEvent::TouchInputOn, QString()));
    return keyboard->touchState == 1;
}

QSize TouchMode::fingerSize(qreal dpiX, qreal dpiY)
{
    // With 25.4 mm to the inch, 5 mm at 96 dpi is int(18.9), which gives 18 pixels in each
    // direction.
    return QSize(int(dpiX * 5 / 25.4), int(dpiY * 5 / 25.4));
}

QFont TouchMode::touchFont(QFont font, int fingerHeight)
{
    // The font grows one point per step, for at most ten steps, until its line height plus 3
    // pixels reaches fingerHeight; a font already tall enough comes back unchanged.
    for (int i = 0; i < 10; ++i) {
        if (QFontMetrics(font).height() + 3 >= fingerHeight)
            break;
        font.setPointSizeF(font.pointSizeF() + 1);
    }
    return font;
}

QString TouchMode::touchStyleSheet(int w, int h)
{
    // %1 and %2 are the finger width and height, %3 and %4 three quarters of them, %5 the
    // selection colour, and %6 and %7 a third of the width and height as scroll-bar borders; with
    // w = h = 18 that gives 13-pixel icons and 6-pixel borders.
    return QStringLiteral(
               "QRadioButton::indicator { width: %1px; height: %2px; }\n"
               "QCheckBox::indicator { width: %1px; height: %2px; }\n"
               "QMenuBar::item { padding: 7px 10px 7px 10px; border: 1px solid transparent; }\n"
               "QMenuBar::item:selected { background: %5; }\n"
               "QMenu::item { padding: 2px 10px 2px 30px; border: 1px solid transparent; height: %2px; }\n"
               "QMenu::item:selected { background: %5; }\n"
               "QMenu::icon { position: absolute; top: 0px; left: 5px; width: %3px; height: %4px; }\n"
               "QTreeWidget::indicator { width: %3px; height: %4px; }\n"
               "QTreeWidget::item { height: %2px; }\n"
               "QTreeWidget::scroller { height: %4px; }\n"
               "QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: top right; "
               "width: %1px; border-left-width: 1px; border-left-color: darkgray; "
               "border-left-style: solid; border-top-right-radius: 3px; "
               "border-bottom-right-radius: 3px; }\n"
               "QComboBox::down-arrow { image: url(arrowDown.png); }\n"
               "QComboBox { subcontrol-origin: padding; subcontrol-position: top right; "
               "selection-background-color: #111; border: 1px solid #1e1e1e; border-radius: 3px; "
               "padding: 1px %3px 1px 5px; }\n"
               "QScrollBar:horizontal { border: %6px solid #eeeeee; background: #cccccc; height: %1px; }\n"
               "QScrollBar:vertical { border: %7px solid #eeeeee; background: #cccccc; width: %2px; }\n")
        .arg(w)
        .arg(h)
        .arg(3 * w / 4)
        .arg(3 * h / 4)
        .arg(QStringLiteral("#308cc6"))
        .arg(w / 3)
        .arg(h / 3);
}
