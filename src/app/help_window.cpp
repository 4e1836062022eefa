/*
 * Shows the language manual in a dialog and maps a keyword or function name, in either spelling,
 * to its anchor "kw-<english>". A text browser, a contents button, a back button and a search box
 * make up the dialog. OpenHelp reuses a visible help window that is a direct child of the asking
 * window and moves it to the new word. A word that names nothing leads to the contents.
 */
#include "app/help_window.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/app_setup.h"
#include "lexer/commands.h"
#include "values/builtins.h"

namespace zamiro {
namespace {

// InitResources runs in the constructor before this page is loaded into the browser.
const QString kHelpPage = QString::fromLatin1(kHelpResource);

// The English spelling of a keyword or function given in either spelling, in lower case.
QString EnglishWord(const QString& word) {
  // English spellings are compared in lower case and Japanese ones as given; for example, if a
  // row's English is "repeat", then "REPEAT" returns "repeat".
  QString lower = word.toLower();
  for (const KeywordRow& row : kKeywordRows) {
    if (lower == QLatin1String(row.english) ||
        (row.japanese != nullptr && word == QString::fromUtf8(row.japanese))) {
      return QString::fromUtf8(row.english);
    }
  }
  for (const auto& [english, japanese] : BuiltinFunctionNames()) {
    if (lower == QLatin1String(english) ||
        (japanese != nullptr && word == QString::fromUtf8(japanese))) {
      return QString::fromUtf8(english);
    }
  }
  // These words have no page of their own, so "end"/"おわり" go to the page for "to" and "until" to
  // the page for "do".
  if (lower == QLatin1String("end") || word == QStringLiteral("おわり"))
    return QStringLiteral("to");
  if (lower == QLatin1String("until")) return QStringLiteral("do");
  return QString();
}

}  // namespace

QString HelpAnchorFor(const QString& word) {
  QString english = EnglishWord(word);
  // For example, "REPEAT" becomes "kw-repeat" when "repeat" is a row's English word; an unknown
  // word gives an empty anchor, which means the contents.
  return english.isEmpty() ? QString() : QStringLiteral("kw-") + english;
}

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent) {
  InitResources();
  setObjectName("helpWindow");
  setWindowTitle(QStringLiteral("LOGOについて"));
  // Closing deletes the dialog, so OpenHelp later builds a new one.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(720, 600);
  browser = new QTextBrowser(this);
  browser->setObjectName("helpBrowser");
  // With this off, links are followed inside the browser and not handed to the desktop.
  browser->setOpenExternalLinks(false);
  browser->setSource(QUrl(kHelpPage));

  auto* contents = new QPushButton(QStringLiteral("目次"), this);
  contents->setObjectName("helpContents");
  connect(contents, &QPushButton::clicked, this,
          [this] { ShowAnchor(QStringLiteral("contents")); });
  auto* back = new QPushButton(QStringLiteral("戻る"), this);
  connect(back, &QPushButton::clicked, browser, &QTextBrowser::backward);
  connect(browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
  // The back button starts disabled and follows the browser's history through backwardAvailable.
  back->setEnabled(false);
  searchBox = new QLineEdit(this);
  searchBox->setObjectName("helpSearch");
  searchBox->setPlaceholderText(QStringLiteral("さがす言葉（Enter で次へ）"));
  searchBox->setClearButtonEnabled(true);
  auto* notFound = new QLabel(this);
  notFound->setObjectName("helpNotFound");
  connect(searchBox, &QLineEdit::returnPressed, this, [this, notFound] {
    // An empty box never shows "not found", and Find is not called for it.
    notFound->setText(searchBox->text().isEmpty() || Find(searchBox->text())
                          ? QString()
                          : QStringLiteral("見つかりません"));
  });
  // Any edit clears an old "not found" until Enter is pressed again.
  connect(searchBox, &QLineEdit::textEdited, notFound, [notFound] { notFound->clear(); });

  auto* bar = new QHBoxLayout;
  bar->addWidget(contents);
  bar->addWidget(back);
  bar->addWidget(new QLabel(QStringLiteral("検索:"), this));
  bar->addWidget(searchBox, 1);
  bar->addWidget(notFound);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(browser);
  layout->addWidget(buttons);
}

void HelpWindow::ShowAnchor(const QString& anchor) {
  QUrl url(kHelpPage);
  // With no fragment the page opens at its top.
  if (!anchor.isEmpty()) url.setFragment(anchor);
  browser->setSource(url);
  if (!anchor.isEmpty()) browser->scrollToAnchor(anchor);
}

bool HelpWindow::Find(const QString& text) {
  // The search runs forward from the current selection, so Enter again moves to the next match.
  if (browser->find(text)) return true;
  // From the top again.
  QTextCursor start(browser->document());
  // The search wraps to the document start; false only when the text occurs nowhere.
  browser->setTextCursor(start);
  return browser->find(text);
}

HelpWindow* OpenHelp(QWidget* parent, const QString& word) {
  // One help window per window that asks: F1 again moves it to the new word.
  HelpWindow* help = nullptr;
  for (HelpWindow* open :
       parent->findChildren<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly)) {
    // Only visible direct children count, and the last one found is used; a hidden one is passed
    // over for a new window.
    if (open->isVisible()) help = open;
  }
  if (help == nullptr) help = new HelpWindow(parent);
  help->ShowAnchor(HelpAnchorFor(word));
  help->show();
  help->raise();
  return help;
}

}  // namespace zamiro
