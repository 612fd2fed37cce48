#include "qt_info/Info_Unit.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>

#include "logic/text_colours.h"
#include "qt_desktop/launcher.h"
#include "qt_desktop/window_frame.h"
#include "qt_info/jpeg_decoder.h"
#include "qt_info/version_reader.h"
#include "qt_widgets/application.h"
#include "qt_widgets/components.h"
#include "qt_widgets/form_language.h"
#include "qt_widgets/form_loader.h"
#include "qt_widgets/message_dialogs.h"
#include "qt_widgets/readable_colour.h"
#include "resources/info_texts.h"

namespace quarnel {

QString GetFileVersionText(const QString& name) {
  const QString own = QCoreApplication::applicationFilePath();
  const QString full = name.isEmpty() ? own : QFileInfo(own).absolutePath() + '/' + name;
  if (!QFileInfo::exists(full)) return "n.a.";
  const std::optional<FileVersion> version = ReadFileVersion(QFile::encodeName(full).toStdString());
  return version ? QString::fromStdString(FormatFileVersion(*version)) : QString();
}

void ReportLaunchError(int code) {
  if (const std::optional<std::string> text = LaunchErrorText(code))
    ShowMessageForm(DescribeLaunchWarning(*text));
}

TfrmInfo::TfrmInfo(QWidget* parent) : QDialog(parent) {
  MakeFixedDialog(*this);
  // An opener that fails after its launch counted as started is reported
  // as a launch that failed at once would have been.
  SetLateFailureReporter(ReportLaunchError);
  const QList<QObject*> components = LoadFormLayout(this, ":/forms/frmInfo.form");
  setFixedSize(size());
  BitBtnOK = FindComponent<QPushButton>(this, "BitBtnOK");
  BitBtnSys = FindComponent<QPushButton>(this, "BitBtnSys");
  PageControl2 = FindComponent<TPageControl>(this, "PageControl2");
  Allgemeines = FindComponent<TTabSheet>(this, "Allgemeines");
  Autor = FindComponent<TTabSheet>(this, "Autor");
  Image1 = FindComponent<TImage>(this, "Image1");
  lblV = FindComponent<QLabel>(this, "lblV");
  lblVersion = FindComponent<QLabel>(this, "lblVersion");
  lblOS = FindComponent<QLabel>(this, "lblOS");
  lblMemory = FindComponent<QLabel>(this, "lblMemory");
  lblMemoryAvail = FindComponent<QLabel>(this, "lblMemoryAvail");
  lblPageMemory = FindComponent<QLabel>(this, "lblPageMemory");
  lblPageMemoryAvail = FindComponent<QLabel>(this, "lblPageMemoryAvail");
  sbtnIntel = FindComponent<TSpeedButton>(this, "sbtnIntel");
  sbtnVerovev = FindComponent<TSpeedButton>(this, "sbtnVerovev");
  sbtnEMail = FindComponent<TSpeedButton>(this, "sbtnEMail");
  sbtnHomepage = FindComponent<TSpeedButton>(this, "sbtnHomepage");
  RegisterForm(this, components);

  // The OK button ends the dialog; no button cancels it.
  BitBtnOK->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
  connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);

  QFile picture(":/images/" + Image1->property("PictureFile").toString());
  if (picture.open(QIODevice::ReadOnly)) Image1->SetPicture(DecodeJpeg(picture.readAll()));
  KeepTextsReadable();
  // The licence, where the dialog's users find it without a change to its
  // layout: on the copyright line.
  if (auto* copyright = FindComponent<QLabel>(this, "Label7")) {
    copyright->setToolTip(
        "Quarnel ist freie Software unter der GNU General Public License, Version 3 oder "
        "später (GPL-3.0-or-later), ohne jede Gewährleistung.");
  }
  // Asked now, the frame is known when the dialog first shows.
  AskFrameExtents(this);
}

void TfrmInfo::showEvent(QShowEvent* event) {
  // The dialog stands at the centre of the screen, wherever the main window
  // is, by its frame, as the message dialogs do; this runs before the window
  // manager maps it, so it does not jump.
  CentreByFrame(*this);
  // Each showing makes the dialog the active form afresh: nothing computed
  // before is reused.
  QDialog::showEvent(event);
  FormActivate();
}

void TfrmInfo::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) KeepTextsReadable();
}

namespace {

// The contrast a link's colour must reach on its background.
constexpr double kLinkContrast = 7.0;

QColor OverPictureColour(const QColor& beneath) {
  const QColor rgb = beneath.toRgb();
  const Rgb text =
      TextOverPicture({static_cast<std::uint8_t>(rgb.red()), static_cast<std::uint8_t>(rgb.green()),
                       static_cast<std::uint8_t>(rgb.blue())});
  return QColor(text.red, text.green, text.blue);
}

}  // namespace

bool TfrmInfo::OverPicture(const QWidget* text) const {
  return text->parentWidget() == Image1->parentWidget() &&
         text->geometry().intersects(Image1->geometry());
}

QColor TfrmInfo::BackgroundBehind(const QWidget* text, const QImage& pages) const {
  // The labels over the picture stand on the picture as it is drawn,
  // stretched over its box: the mean colour of the decoded picture there,
  // at any scale.
  const QImage picture = Image1->Picture();
  if (!picture.isNull() && OverPicture(text)) {
    const QRect box = text->geometry().intersected(Image1->geometry()).translated(-Image1->pos());
    const double sx = double(picture.width()) / std::max(1, Image1->width());
    const double sy = double(picture.height()) / std::max(1, Image1->height());
    const QRect under =
        QRect(QPoint(int(box.left() * sx), int(box.top() * sy)),
              QPoint(int((box.right() + 1) * sx) - 1, int((box.bottom() + 1) * sy) - 1))
            .intersected(picture.rect());
    qint64 sums[3] = {0, 0, 0};
    qint64 count = 0;
    for (int y = under.top(); y <= under.bottom(); ++y) {
      for (int x = under.left(); x <= under.right(); ++x) {
        const QRgb pixel = picture.pixel(x, y);
        sums[0] += qRed(pixel);
        sums[1] += qGreen(pixel);
        sums[2] += qBlue(pixel);
        ++count;
      }
    }
    count = std::max<qint64>(count, 1);
    return QColor(int(sums[0] / count), int(sums[1] / count), int(sums[2] / count));
  }
  // Elsewhere the page as the style fills it from the palette, drawn once
  // without its texts at one pixel a pixel: the colour most of the text's
  // box has there.
  const QRect area =
      QRect(text->mapTo(PageControl2, QPoint(0, 0)), text->size()).intersected(pages.rect());
  if (area.isEmpty()) return palette().color(backgroundRole());
  QHash<QRgb, int> seen;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) ++seen[pages.pixel(x, y)];
  }
  QRgb most = pages.pixel(area.topLeft());
  for (auto it = seen.cbegin(); it != seen.cend(); ++it) {
    if (it.value() > seen.value(most)) most = it.key();
  }
  return QColor(most);
}

void TfrmInfo::KeepTextsReadable() {
  // Each text in its wanted colour where that reads well enough on what
  // lies behind it, else the nearest colour that does. The pages' ground is
  // drawn once, without the texts, in the widgets' own pixels at any scale.
  QImage pages(PageControl2->size(), QImage::Format_RGB32);
  pages.fill(palette().color(backgroundRole()));
  PageControl2->render(&pages, QPoint(), QRegion(), QWidget::DrawWindowBackground);
  QWidget* const current = PageControl2->currentWidget();
  for (TTabSheet* page : {Allgemeines, Autor}) {
    PageControl2->setCurrentWidget(page);
    for (QWidget* text : page->findChildren<QWidget*>()) {
      if (!qobject_cast<QLabel*>(text) && !qobject_cast<TSpeedButton*>(text)) continue;
      const QVariant design = text->property("DesignColor");
      const QColor wanted =
          design.isValid() ? design.value<QColor>() : palette().color(QPalette::WindowText);
      // A link's thin glyphs are drawn lighter than their colour at their
      // edges: it is asked for more, so that it reads as well as the rest.
      const double minimum = qobject_cast<TSpeedButton*>(text) ? kLinkContrast : 4.5;
      const QColor behind = BackgroundBehind(text, pages);
      // A text over the picture takes the colour every view gives it there;
      // a link also stays a colour that looks like one.
      const QColor readable = OverPicture(text) ? OverPictureColour(behind)
                              : qobject_cast<TSpeedButton*>(text)
                                  ? ReadableLinkOn(wanted, behind, minimum)
                                  : ReadableOn(wanted, behind, minimum);
      QPalette colours = text->palette();
      colours.setColor(QPalette::WindowText, readable);
      colours.setColor(QPalette::ButtonText, readable);
      text->setPalette(colours);
    }
  }
  PageControl2->setCurrentWidget(current);
}

void TfrmInfo::keyPressEvent(QKeyEvent* event) {
  // Escape does not close the dialog: it has no cancel button.
  if (event->key() == Qt::Key_Escape) return;
  // Ctrl+Tab and Ctrl+Shift+Tab turn the page wherever the keyboard is in
  // the dialog, as in every window with pages; the page control takes them
  // itself while it has the keyboard.
  KeyEvent key;
  key.key = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab ? Key::Tab : Key::Other;
  key.repeat = event->isAutoRepeat();
  key.shift = (event->modifiers() & Qt::ShiftModifier) != 0;
  key.ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
  const KeyMeaning meaning = keys_.Take(key);
  if (meaning == KeyMeaning::NextPage || meaning == KeyMeaning::PreviousPage) {
    // Of two pages the next and the one before are the same.
    PageControl2->setCurrentIndex(1 - PageControl2->currentIndex());
    PageControl2->tabBar()->setFocus(Qt::TabFocusReason);
    return;
  }
  QDialog::keyPressEvent(event);
}

void TfrmInfo::FormActivate() {
  logic_.Activated();
  // A link as wide as its caption needs at the desktop's scale and font,
  // growing to the right: a caption wider than its box would lose both
  // ends.
  for (TSpeedButton* link : findChildren<TSpeedButton*>()) {
    if (link->sizeHint().width() > link->width())
      link->resize(link->sizeHint().width(), link->height());
  }
}

bool TfrmInfo::KnowsHandler(std::string_view handler) const {
  return InfoLogic::KnowsHandler(handler);
}

void TfrmInfo::RunHandler(std::string_view handler) { logic_.RunHandler(handler); }

std::string TfrmInfo::ProgramVersion() {
  return GetFileVersionText(QFileInfo(QCoreApplication::applicationFilePath()).fileName())
      .toStdString();
}

OsVersionRecord TfrmInfo::OsVersion() { return QueryOsVersion(); }

MemoryStatus TfrmInfo::Memory() { return QueryMemoryStatus(); }

std::string TfrmInfo::ThousandsSeparator() {
  const QString separator = QLocale().groupSeparator();
  return separator.isEmpty() ? std::string(".") : QString(separator[0]).toStdString();
}

void TfrmInfo::ShowFirstPage() { PageControl2->setCurrentWidget(Allgemeines); }

void TfrmInfo::SetVersionText(const std::string& text) {
  lblVersion->setText(QString::fromStdString(text));
}

void TfrmInfo::SetOsText(const std::string& text) {
  // A long distribution name is cut with an ellipsis to fit its line; the
  // tool tip tells it whole.
  const QString os = QString::fromStdString(text);
  lblOS->setText(lblOS->fontMetrics().elidedText(os, Qt::ElideRight, lblOS->width()));
  lblOS->setToolTip(os);
}

void TfrmInfo::SetMemoryTexts(const std::string& physical, const std::string& availablePhysical,
                              const std::string& paging, const std::string& availablePaging) {
  lblMemory->setText(QString::fromStdString(physical));
  lblMemoryAvail->setText(QString::fromStdString(availablePhysical));
  lblPageMemory->setText(QString::fromStdString(paging));
  lblPageMemoryAvail->setText(QString::fromStdString(availablePaging));
}

std::string TfrmInfo::LinkText(InfoLink link) {
  switch (link) {
    case InfoLink::Homepage:
      return sbtnHomepage->text().toStdString();
    case InfoLink::EMail:
      return sbtnEMail->text().toStdString();
    case InfoLink::Intel:
      return sbtnIntel->toolTip().toStdString();
    case InfoLink::Verovev:
      return sbtnVerovev->toolTip().toStdString();
  }
  return {};
}

void TfrmInfo::FocusOK() { BitBtnOK->setFocus(); }

int TfrmInfo::Launch(const std::string& target) {
  return ShellExecute(QString::fromStdString(target));
}

Answer TfrmInfo::ShowMessage(const MessageDescription& message) { return ShowMessageForm(message); }

}  // namespace quarnel
