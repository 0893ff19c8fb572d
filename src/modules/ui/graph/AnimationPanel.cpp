/*
 * Builds the animation side panel and keeps its controls in step with a TfmAnimation that it holds
 * by reference. Edits to the variable, span and steps are pushed into the animation, then read
 * back through syncControls. The updating_ flag stops those read-backs from running the edit
 * handlers again. The run button starts a timer whose ticks call StepOnce, which steps the
 * animation and emits frameShown. A step that throws EM stops playing and emits failed.
 */
#include "AnimationPanel.h"

#include "core/messages/Messages.h"
#include "modules/framework/RoundTripText.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <limits>

namespace kx {

namespace {

// Allows the whole double range, so any start or end can be typed. Keyboard tracking is off, so
// valueChanged fires once on commit, not for each half-typed number.
QDoubleSpinBox* valueBox(const QString& hint, QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    box->setDecimals(6);
    box->setRange(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
    box->setToolTip(hint);
    box->setKeyboardTracking(false);
    return box;
}

} // namespace

AnimationPanel::AnimationPanel(TfmAnimation& animation, QWidget* parent)
    : QWidget(parent)
    , animation_(animation)
    , variable_(new QComboBox(this))
    , steps_(new QSpinBox(this))
    , from_(valueBox(tr("Start point for the animation variable"), this))
    , to_(valueBox(tr("End point for the animation variable"), this))
    , track_(new QSlider(Qt::Vertical, this))
    , current_(new QLabel(this))
    , speed_(new QSpinBox(this))
    , run_(new QPushButton(tr(" Run Anim."), this))
    , timer_(new QTimer(this)) {
    variable_->setToolTip(tr("Variable to animate"));
    steps_->setRange(TfmAnimation::MinSteps, TfmAnimation::MaxSteps);
    steps_->setToolTip(tr("Animation steps "));
    track_->setInvertedAppearance(true); // the start above, the end below
    track_->setPageStep(2);
    track_->setToolTip(tr("Track bar for show animation process, when manipulated with a mouse shows "
                          "corresponded frame "));
    QFont bold = current_->font();
    bold.setBold(true);
    current_->setFont(bold);
    current_->setAlignment(Qt::AlignCenter);
    current_->setToolTip(tr("Current value of the animation variable"));
    speed_->setRange(TfmAnimation::MinSpeed, TfmAnimation::MaxSpeed);
    speed_->setSuffix(QStringLiteral(" %"));
    speed_->setToolTip(tr("Animation speed in % of the maximum speed"));
    run_->setCheckable(true);

    auto* top = new QFormLayout;
    top->addRow(variable_);
    top->addRow(steps_);
    auto* bottom = new QFormLayout;
    bottom->addRow(tr("Speed"), speed_);
    bottom->addRow(run_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(from_);
    layout->addWidget(track_, 1, Qt::AlignHCenter);
    layout->addWidget(current_);
    layout->addWidget(to_);
    layout->addLayout(bottom);

    connect(variable_, &QComboBox::currentIndexChanged, this, &AnimationPanel::variableChosen);
    connect(steps_, &QSpinBox::valueChanged, this, &AnimationPanel::spanEdited);
    connect(from_, &QDoubleSpinBox::valueChanged, this, &AnimationPanel::spanEdited);
    connect(to_, &QDoubleSpinBox::valueChanged, this, &AnimationPanel::spanEdited);
    connect(track_, &QSlider::valueChanged, this, &AnimationPanel::trackMoved);
    // Setting the interval here also changes the pace of a timer that is already running.
    connect(speed_, &QSpinBox::valueChanged, this, [this](int speed) {
        animation_.SetSpeed(speed);
        timer_->setInterval(animation_.IntervalMs());
    });
    connect(run_, &QPushButton::toggled, this, &AnimationPanel::runToggled);
    connect(timer_, &QTimer::timeout, this, &AnimationPanel::tick);
    // The interval is set explicitly afterwards because setValue sends no signal when the value
    // equals the box's current value.
    speed_->setValue(animation_.Speed());
    timer_->setInterval(animation_.IntervalMs());
    syncControls();
}

void AnimationPanel::SetCandidates(std::vector<TfmAnimation::Candidate> candidates) {
    // Playing stops before the candidates are swapped, so no tick steps the animation while it
    // changes.
    Stop();
    animation_.SetCandidates(std::move(candidates));
    // While the list refills, currentIndexChanged fires, and the flag makes variableChosen ignore
    // it. The single explicit call afterwards takes the first entry.
    updating_ = true;
    variable_->clear();
    for (const auto& c : animation_.Candidates())
        variable_->addItem(c.name);
    updating_ = false;
    variableChosen();
}

void AnimationPanel::variableChosen() {
    if (updating_) return;
    // An index of -1 comes from an empty list and leaves the animation's variable as it was.
    if (variable_->currentIndex() >= 0) animation_.SelectVariable(variable_->currentText());
    syncControls();
}

void AnimationPanel::syncControls() {
    updating_ = true;
    // The controls show what the animation now holds, not what was typed, after every change.
    steps_->setValue(animation_.Steps());
    from_->setValue(animation_.Start());
    to_->setValue(animation_.End());
    track_->setRange(0, animation_.Steps());
    // A negative Current() means no frame yet: the bar rests at 0 and the label is blank.
    track_->setValue(std::max(animation_.Current(), 0));
    current_->setText(animation_.Current() < 0 ? QString()
                                               : RoundTripText(animation_.ValueAt(animation_.Current())));
    // Run can be pressed only once a variable is chosen.
    run_->setEnabled(!animation_.Variable().isEmpty());
    updating_ = false;
}

void AnimationPanel::spanEdited() {
    if (updating_) return;
    // All three values are sent together, whichever control changed.
    animation_.SetSteps(steps_->value());
    animation_.SetStart(from_->value());
    animation_.SetEnd(to_->value());
    syncControls();
}

void AnimationPanel::trackMoved(int position) {
    if (updating_) return;
    // The bar shows frames already made; it computes nothing.
    if (animation_.ShowCached(position)) showFrame(position);
}

void AnimationPanel::showFrame(int frame) {
    // The flag stops setValue from calling trackMoved again.
    updating_ = true;
    track_->setValue(frame);
    current_->setText(RoundTripText(animation_.ValueAt(frame)));
    updating_ = false;
    emit frameShown(animation_.Frame(frame), animation_.CachedBounds());
}

void AnimationPanel::StepOnce() {
    try {
        animation_.Step();
        showFrame(animation_.Current());
    } catch (const EM& e) {
        // Unchecking the button runs runToggled(false), which stops both the animation and the
        // timer.
        Stop();
        emit failed(e.message());
    }
}

void AnimationPanel::Play() {
    run_->setChecked(true);
}

void AnimationPanel::Stop() {
    run_->setChecked(false);
}

bool AnimationPanel::Playing() const {
    return animation_.Playing();
}

void AnimationPanel::runToggled(bool on) {
    // The span controls are locked while running, so the frames computed during play stay on one
    // span.
    for (QWidget* w : std::initializer_list<QWidget*>{variable_, steps_, from_, to_})
        w->setEnabled(!on);
    if (on) {
        animation_.Play();
        // If Play did not put the animation into playing, the button is unchecked again. That
        // calls runToggled(false), so the controls unlock.
        if (!animation_.Playing()) return Stop();
        timer_->start(animation_.IntervalMs());
    } else {
        animation_.Stop();
        timer_->stop();
    }
}

void AnimationPanel::tick() {
    // The timer keeps firing until the button is unchecked, so a tick after the animation stopped
    // on its own does nothing.
    if (!animation_.Playing()) return;
    StepOnce();
}

} // namespace kx
