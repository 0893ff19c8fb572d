#pragma once
// The animation's side panel: the variable, its span and steps, a track bar
// over the frames, the speed, and the run button that plays the frames.

#include "modules/framework/Animation.h"

#include <QWidget>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class QTimer;

namespace kx {

class AnimationPanel : public QWidget {
    Q_OBJECT
public:
    // The panel drives `animation`, which outlives it.
    explicit AnimationPanel(TfmAnimation& animation, QWidget* parent = nullptr);

    // The variables offered; the first is chosen.
    void SetCandidates(std::vector<TfmAnimation::Candidate> candidates);
    // Plays from the frame after the one shown; Stop ends after the frame being computed.
    void Play();
    void Stop();
    // One frame on (computed when not cached).
    void StepOnce();
    bool Playing() const;

    QComboBox* VariableBox() const { return variable_; }
    QSlider* TrackBar() const { return track_; }

signals:
    // A frame to show, with the box around every cached frame for still axes.
    void frameShown(const GraphTable& frame, const ChartBounds& bounds);
    // A frame could not be computed; playing stopped.
    void failed(const QString& message);

private:
    void variableChosen();
    void spanEdited();
    void trackMoved(int position);
    void runToggled(bool on);
    void tick();
    void showFrame(int frame);
    void syncControls();

    TfmAnimation& animation_;
    QComboBox* variable_;
    QSpinBox* steps_;
    QDoubleSpinBox* from_;
    QDoubleSpinBox* to_;
    QSlider* track_;
    QLabel* current_;
    QSpinBox* speed_;
    QPushButton* run_;
    QTimer* timer_;
    bool updating_ = false; // the panel moves its own controls
};

} // namespace kx
