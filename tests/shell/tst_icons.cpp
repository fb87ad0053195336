// The command pictures: every command has one, from the desktop theme or the bundled set, and
// a disabled command's picture differs from its normal one; the program carries its own icon.

#include "editing/editingicons.h"
#include "editing/themeicons.h"
#include "shell/shellicons.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QtTest>

using namespace tess;

namespace {

bool hasPainting(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

constexpr TShellIcon kCommands[] = {
    TShellIcon::New, TShellIcon::Open, TShellIcon::Save, TShellIcon::Print,
    TShellIcon::PrintPreview, TShellIcon::QuickPrint, TShellIcon::Cut, TShellIcon::Copy,
    TShellIcon::Paste, TShellIcon::Undo, TShellIcon::Redo, TShellIcon::Find,
    TShellIcon::SpellCheck, TShellIcon::ShowKeywords, TShellIcon::Properties, TShellIcon::Build,
    TShellIcon::ImportHelp, TShellIcon::Help, TShellIcon::Bold, TShellIcon::Italic,
    TShellIcon::Underline, TShellIcon::StrikeOut, TShellIcon::Overline, TShellIcon::GrowFont,
    TShellIcon::ShrinkFont, TShellIcon::AllCaps, TShellIcon::AlignLeft, TShellIcon::AlignCenter,
    TShellIcon::AlignRight, TShellIcon::AlignJustify, TShellIcon::Bullets, TShellIcon::Numbering,
    TShellIcon::IndentDec, TShellIcon::IndentInc, TShellIcon::FontColor, TShellIcon::LineSpacing,
    TShellIcon::ClosePane, TShellIcon::OpenTopics, TShellIcon::Contents, TShellIcon::TrueType,
};

} // namespace

class TestIcons : public QObject {
    Q_OBJECT
private slots:
    void everyCommandHasABundledPicture()
    {
        // The bundled set alone must cover every command: a desktop without a theme shows
        // no placeholder.
        for (TShellIcon icon : kCommands) {
            const QString name = QString::fromLatin1(shellIconName(icon));
            QVERIFY2(QFile::exists(QStringLiteral(":/icons/tessarin-fallback/16/%1.svg").arg(name)),
                     qPrintable(name));
        }
    }

    void picturesPaintAtBothScales()
    {
        for (TShellIcon icon : kCommands) {
            const QIcon i = shellIcon(icon);
            const QString name = QString::fromLatin1(shellIconName(icon));
            QVERIFY2(!i.isNull(), qPrintable(name));
            QVERIFY2(hasPainting(i.pixmap(QSize(16, 16)).toImage()), qPrintable(name));
            QVERIFY2(hasPainting(i.pixmap(QSize(32, 32)).toImage()), qPrintable(name));
        }
    }

    void disabledCommandsLookDisabled()
    {
        const QIcon i = shellIcon(TShellIcon::Save);
        QVERIFY(i.pixmap(QSize(16, 16), QIcon::Normal).toImage()
                != i.pixmap(QSize(16, 16), QIcon::Disabled).toImage());
    }

    void contentsCommandsUseTheTheme()
    {
        for (TEditingIcon icon : {TEditingIcon::NewTopic, TEditingIcon::Delete, TEditingIcon::Up,
                                  TEditingIcon::ExpandAll}) {
            QVERIFY(hasPainting(editingIcon(icon).pixmap(QSize(32, 32)).toImage()));
        }
    }

    void programIconIsTessarins()
    {
        const QIcon i = programIcon();
        QVERIFY(!i.isNull());
        QVERIFY(hasPainting(i.pixmap(QSize(48, 48)).toImage()));
    }
};

QTEST_MAIN(TestIcons)
#include "tst_icons.moc"
