#include "app/platform/japaneseinterface.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

struct Text
{
    const char* context;
    const char* source;
    const char* japanese;
};

// Strings Qt shows that its Japanese catalogue lacks: the engine's question
// before a page that asks for it is left (Qt ships no catalogue for the
// engine), the file dialog's type names, whose context was renamed after
// the catalogue was made, and two of its labels, which Qt 6.11 gave access
// keys.
const Text kTexts[] = {
    {"QWebEnginePage",
     "Are you sure you want to leave this page? Changes that you made may not be saved.",
     "このページから移動しますか？入力した内容は保存されないことがあります。"},
    {"QAbstractFileIconProvider", "Folder", "フォルダ"},
    {"QAbstractFileIconProvider", "File Folder", "ファイル フォルダ"},
    {"QAbstractFileIconProvider", "Drive", "ドライブ"},
    {"QAbstractFileIconProvider", "File", "ファイル"},
    {"QAbstractFileIconProvider", "%1 File", "%1 ファイル"},
    {"QFileDialog", "&Look in:", "アドレス(&L):"},
    {"QFileDialog", "Files of &type:", "ファイルの種類(&T):"},
};

class MissingTexts final : public QTranslator
{
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        for (const Text& text : kTexts) {
            if (qstrcmp(context, text.context) == 0 && qstrcmp(sourceText, text.source) == 0)
                return QString::fromUtf8(text.japanese);
        }
        return QString();
    }
};

} // namespace

bool UseJapaneseInterface()
{
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    QCoreApplication* app = QCoreApplication::instance();
    // qt_ja gathers the module catalogues (qtbase_ja and the rest); older
    // installs may carry qtbase_ja alone.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* qt = new QTranslator(app);
    const bool loaded =
        qt->load(QStringLiteral("qt_ja"), folder) || qt->load(QStringLiteral("qtbase_ja"), folder);
    if (loaded)
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    QCoreApplication::installTranslator(new MissingTexts(app));
    return loaded;
}
