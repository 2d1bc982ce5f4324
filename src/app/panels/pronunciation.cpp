/*
 * Looks up a word's IPA on the caller's thread and plays its sound on a worker thread. The
 * constructor posts a check for a voice and a device to worker_, and say() posts each word there;
 * both report back through setState(), queued to this object's own thread. canSay_ stays false
 * until the check has answered.
 */
#include "app/panels/pronunciation.h"

#include <QPointer>

#include "app/common/translation.h"
#include "core/speech/sound_output.h"
#include "core/speech/voice.h"

namespace tavelin {

namespace {

// The core's reasons are English; the window shows them in the learner's language.
QString reasonText(const std::string& reason) {
  // An empty reason must stay empty: the constructor takes that as being able to speak. The device
  // is looked for first, and a reason that fits neither test is put down to the sound library.
  if (reason.empty()) return {};
  if (reason.find("no sound device") != std::string::npos || reason.find("sound device failed") != std::string::npos)
    return Texts::tr("There is no sound device to say the word on.");
  if (reason.find("speech") != std::string::npos)
    return Texts::tr("The speech library is not installed; install the packages %1 to hear words.")
        .arg(kSpeechPackages);
  return Texts::tr("The sound library is not installed; install the package libpcaudio0 to hear words.");
}

}  // namespace

// The worker has no parent, because Qt does not move an object with a parent to another thread. It
// is deleted when the thread finishes.
TPronouncer::TPronouncer(QObject* parent) : QObject(parent), worker_(new QObject) {
  whyNot_ = Texts::tr("Looking for a voice and a sound device...");
  worker_->moveToThread(&thread_);
  connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
  thread_.setObjectName("Speech");
  thread_.start();
  QPointer<TPronouncer> self(this);
  QMetaObject::invokeMethod(worker_, [self] {
    Voice& voice = Voice::shared();
    std::string reason = voice.unavailableReason();
    if (reason.empty()) reason = soundDeviceProblem(voice.sampleRate());
    const QString why = reasonText(reason);
    QMetaObject::invokeMethod(self, [self, why] {
      if (self) self->setState(why.isEmpty(), why);
    }, Qt::QueuedConnection);
  }, Qt::QueuedConnection);
}

TPronouncer::~TPronouncer() {
  // A running QThread must not be destroyed, so the destructor waits; a word being said is
  // finished first.
  thread_.quit();
  thread_.wait();
}

void TPronouncer::setState(bool canSay, const QString& whyNot) {
  if (canSay == canSay_ && whyNot == whyNot_) return;
  canSay_ = canSay;
  whyNot_ = whyNot;
  emit stateChanged();
}

QString TPronouncer::ipa(const QString& word) const {
  const std::string ipa = Voice::shared().ipa(word.toStdString());
  // Without an IPA the result is empty, not a bare pair of slashes.
  return ipa.empty() ? QString() : "/" + QString::fromStdString(ipa) + "/";
}

Pronunciation TPronouncer::pronunciation() const {
  // Captures nothing, so the function may outlive this object.
  return [](std::string_view word) { return Voice::shared().ipa(word); };
}

void TPronouncer::say(const QString& word) {
  if (!canSay_ || word.isEmpty()) return;
  QPointer<TPronouncer> self(this);
  // The worker takes one call at a time, so words asked for quickly are said one after another.
  QMetaObject::invokeMethod(worker_, [self, text = word.toStdString()] {
    std::string reason;
    if (playSpeech(Voice::shared().speak(text), &reason)) return;
    // The device went away since the start: the button says so from now on.
    const QString why = reasonText(reason);
    QMetaObject::invokeMethod(self, [self, why] {
      if (self) self->setState(false, why);
    }, Qt::QueuedConnection);
  }, Qt::QueuedConnection);
}

}  // namespace tavelin
