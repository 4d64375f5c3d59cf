#include "widgets/gemotextview.h"

#include "widgets/textfitdocument.h"

#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QPointer>
#include <QScrollBar>
#include <QTextDocument>
#include <QtMath>
#include <algorithm>

GemoTextView::GemoTextView(QWidget* parent, double secondsPerLine)
    : QTextEdit(parent)
{
    setAcceptRichText(true);
    setReadOnly(true);
    connect(this, SIGNAL(textChanged()), this, SLOT(newText()));
    connect(&timer, SIGNAL(timeout()), this, SLOT(timeout()));
    checkTimer.setSingleShot(true);
    checkTimer.setInterval(0);
    connect(&checkTimer, &QTimer::timeout, this, &GemoTextView::checkFont);
    setSpeed(secondsPerLine);
    newText(QString());
    fitMode = 0;
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

GemoTextView::~GemoTextView() = default;

void GemoTextView::newText(const QString& text)
{
    if (!text.isNull()) {
        QTextEdit::setText(text);
        sourceText = text;
        sourceKnown = true;
        fitFont(FitTiming::AfterPaint);
        return;
    }
    // Back to the top: the paging starts over.
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(0);
    atEnd = false;
    endCountdown = 0;
    startDelay = -2;
    bar->setEnabled(false);
}

void GemoTextView::newText()
{
    // The text changed, perhaps not through newText: the next fitting must
    // measure it.
    sourceKnown = false;
    newText(QString());
}

void GemoTextView::setFitMode(int mode)
{
    if (mode == fitMode)
        return;
    fitMode = mode;
    fitFont();
}

void GemoTextView::setSpeed(double secondsPerLine)
{
    speed = secondsPerLine > 0 ? secondsPerLine : 0;
    if (isVisible())
        updateTimer();
}

void GemoTextView::setRelativeSize(const QSize& percent)
{
    widthPercent = percent.width();
    heightPercent = percent.height();
}

void GemoTextView::setTextFont(const QFont& font)
{
    QTextEdit::setCurrentFont(font);
    if (QScrollBar* bar = verticalScrollBar())
        bar->setSingleStep(QFontMetrics(document()->defaultFont()).lineSpacing());
}

void GemoTextView::updateTimer()
{
    if (fitMode == 1 && speed > 0)
        timer.start(100);
    else
        timer.stop();
}

QSize GemoTextView::sizeHint() const
{
    const QWidget* parent = parentWidget();
    if (parent && widthPercent >= 0 && heightPercent >= 0)
        return QSize(widthPercent * parent->width() / 100, heightPercent * parent->height() / 100);
    return QAbstractScrollArea::sizeHint();
}

bool GemoTextView::isUserInput(const QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

bool GemoTextView::event(QEvent* e)
{
    if (isUserInput(e))
        return true;
    if (e->type() == QEvent::Move)
        fitFont();
    return QTextEdit::event(e);
}

bool GemoTextView::viewportEvent(QEvent* e)
{
    // The mouse reaches the text through the viewport; it must not select
    // or scroll there either.
    if (isUserInput(e))
        return true;
    const bool handled = QTextEdit::viewportEvent(e);
    // The text is on screen at the last fitted size; whether that is still
    // its size is checked in the next turn of the event loop.
    if (e->type() == QEvent::Paint && checkPending && !checkTimer.isActive())
        checkTimer.start();
    return handled;
}

void GemoTextView::contextMenuEvent(QContextMenuEvent* e)
{
    // The owner's context menu opens instead.
    e->ignore();
}

void GemoTextView::showEvent(QShowEvent* e)
{
    QTextEdit::showEvent(e);
    updateTimer();
}

void GemoTextView::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    // No paint comes to start the check; a hidden view holds its text at
    // the searched size.
    if (checkPending)
        fitFont();
    timer.stop();
}

void GemoTextView::resizeEvent(QResizeEvent* e)
{
    QTextEdit::resizeEvent(e);
    fitFont();
}

bool GemoTextView::FitInput::operator==(const FitInput& other) const
{
    return document == other.document && text == other.text && font == other.font
        && pageSize.width() == other.pageSize.width() && pageSize.height() == other.pageSize.height()
        && wrap == other.wrap && margin == other.margin && width == other.width && height == other.height
        && mode == other.mode;
}

bool GemoTextView::showsLastFit(int width, int height) const
{
    return lastResult && isVisible() && lastResult->width == width && lastResult->height == height
        && lastResult->mode == fitMode && document()->defaultFont() == lastResult->font;
}

void GemoTextView::checkFont()
{
    if (checkPending)
        fitFont();
}

void GemoTextView::fitFont(FitTiming timing)
{
    if (fitMode == 0) {
        // Unfitted, the shown size is the size: nothing left to check.
        checkPending = false;
        return;
    }
    timer.stop();

    QTextDocument* shown = document();
    const int size = shown->defaultFont().pointSize();
    const QSize box = fitBox();
    const int width = box.width();
    const int height = box.height();

    // Moves and resizes of the same box, and the same text again, come to
    // the same size: only a changed input is searched.
    std::optional<FitInput> input;
    if (sourceKnown) {
        input = FitInput{shown, sourceText, shown->defaultFont(), shown->pageSize(),
                         shown->defaultTextOption().wrapMode(), shown->documentMargin(),
                         width, height, fitMode};
        if (lastFit && *lastFit == *input) {
            checkPending = false;
            if (isVisible())
                updateTimer();
            return;
        }
    }
    // A new text in the same box mostly keeps its size (a goal changes the
    // ranking's numbers, not its shape): it is shown at once at the last
    // fitted size, and the search, which lays the text out again, runs
    // after the paint.
    if (timing == FitTiming::AfterPaint && input && showsLastFit(width, height)) {
        checkPending = true;
        viewport()->update();
        if (isVisible())
            updateTimer();
        return;
    }
    checkPending = false;
    ++searchCount;

    // The search runs on a copy, so the view does not flicker through the
    // sizes tried.
    TextFitDocument copy(*shown, this);
    const int best = searchFittingSize(copy, shown, size, width, height);
    if (best >= 1 && best != copy.pointSize())
        copy.setPointSize(best);
    lastFit = input;
    // Only a text given to newText is shown first at this size next time.
    if (input)
        lastResult = FitResult{width, height, fitMode, copy.font()};
    else
        lastResult.reset();

    showFitted(copy, shown);
}

// The box the text is fitted into: the view less its frame, or the share
// of it setRelativeSize gave.
QSize GemoTextView::fitBox() const
{
    int width = this->width() - 15;
    int height = this->height() - 15;
    if (widthPercent >= 0 && heightPercent >= 0) {
        width = widthPercent * width / 100;
        height = heightPercent * height / 100;
    }
    return QSize(width, height);
}

// Tries sizes on the copy, from the shown size, towards one that fills the
// box; the size found, or -1 when the search found none.
int GemoTextView::searchFittingSize(TextFitDocument& copy, const QTextDocument* shown, int size, int width,
                                    int height) const
{
    const QSizeF shownPage = shown->pageSize();
    const bool byWidth = fitMode == 1 || fitMode == 2;

    int best = -1;
    for (int pass = 0; pass < 5; ++pass) {
        double ratio;
        if (byWidth) {
            const QSizeF natural = copy.naturalSize();
            ratio = width / natural.width();
            if (fitMode == 2 && natural.height() > height) {
                // In the shown font the copy would wrap exactly as the shown
                // document, whose height is laid out already.
                if (copy.font() == shown->defaultFont())
                    ratio = std::min(ratio, height / shown->size().height());
                else
                    ratio = std::min(ratio, height / copy.sizeAt(shownPage).height());
            }
        } else {
            ratio = height / copy.sizeAt(shownPage).height();
        }
        if (!qIsFinite(ratio))
            break;
        const int current = copy.pointSize();
        if (ratio > 1 && current > best)
            best = current;
        int next = int(size * ratio);
        if (best >= 0 && next > best)
            next = (next + best + 1) / 2;
        if (next <= 2) {
            best = 2;
            break;
        }
        if (next > 500) {
            best = 500;
            break;
        }
        if (next == current) {
            best = next;
            break;
        }
        copy.setPointSize(next);
        size = next;
    }
    return best;
}

// The copy at its fitted size becomes the shown document, unless the size
// stayed.
void GemoTextView::showFitted(TextFitDocument& copy, QTextDocument* shown)
{
    if (copy.font() == shown->defaultFont()) {
        // The size stays: the shown document is the result, laid out
        // already. Taking the copy would lay it all out once more.
        searchLayoutCount += copy.layouts();
        if (isVisible())
            updateTimer();
        return;
    }

    QTextDocument* fitted = copy.release();
    searchLayoutCount += copy.layouts();
    const QPointer<QTextDocument> previous(shown);
    // The fitted copy holds the same text: what is known of it stays.
    const bool known = sourceKnown;
    setDocument(fitted);
    sourceKnown = known;
    // Earlier copies would pile up with every fitting.
    if (previous && previous != fitted && previous->parent() == this) {
        // Not deleted here: fitting runs inside event handling, where Qt may
        // be walking this widget's children (showing them) and would touch
        // a deleted child. Detached now, freed once the event is done.
        previous->setParent(nullptr);
        previous->deleteLater();
    }
    if (isVisible())
        updateTimer();
}

void GemoTextView::timeout()
{
    QScrollBar* bar = verticalScrollBar();
    const QTextDocument* doc = document();
    if (startDelay == -2) {
        // The reading time of the first page, in ticks of 100 ms.
        if (!doc || !bar) {
            startDelay = 0;
        } else {
            const int page = bar->maximum() > 0 ? bar->pageStep() : int(doc->size().height());
            const int lineHeight = QFontMetrics(doc->defaultFont()).lineSpacing();
            const int lines = lineHeight > 0 ? page / lineHeight : 0;
            startDelay = int(lines * speed * 1000 / 100);
        }
    }
    if (startDelay > 0) {
        --startDelay;
        if (!atEnd)
            return;
    }
    if (atEnd) {
        if (endCountdown-- < 0) {
            emit endPage();
            newText(QString());
        }
        return;
    }

    if (!bar) {
        atEnd = true;
    } else {
        int step = bar->singleStep() * 100 / 1000;
        if (speed > 0)
            step = int(step / speed);
        step = std::max(1, step);
        if (bar->value() < bar->maximum()) {
            bar->setValue(bar->value() + step);
            return;
        }
        atEnd = true;
    }

    // Wait at the end for the reading time of half a page.
    int wait = 10;
    if (doc && bar) {
        const int height = std::min(int(doc->size().height()), bar->pageStep());
        const int single = bar->singleStep();
        const int steps = single > 0 ? height / (2 * single) : 0;
        wait = steps > 1 ? steps : 2;
    }
    endCountdown = int(wait * speed * 1000 / 100);
}
