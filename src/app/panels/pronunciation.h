// The word's pronunciation in the window: its IPA from the voice, and the word
// said aloud on a thread of its own, so that the window never waits for the
// sound. Whether there is a voice and a sound device is found out on that
// thread at the start; until then, and without them, nothing is said.
#pragma once

#include <QObject>
#include <QString>
#include <QThread>

#include "core/cards/flashcards.h"

namespace tavelin {

class TPronouncer : public QObject {
  Q_OBJECT
 public:
  explicit TPronouncer(QObject* parent = nullptr);
  ~TPronouncer() override;

  // The IPA of `word` between slashes, or "" without a voice.
  QString ipa(const QString& word) const;
  // The same for the flashcards, without the slashes.
  Pronunciation pronunciation() const;
  // Says `word` when the device is free; a word asked for while another is being said waits its turn.
  void say(const QString& word);
  bool canSay() const { return canSay_; }
  // Why nothing can be said, for a tool tip; "" when something can.
  QString whyNot() const { return whyNot_; }

 signals:
  // canSay or whyNot changed.
  void stateChanged();

 private:
  void setState(bool canSay, const QString& whyNot);

  QThread thread_;
  QObject* worker_;
  bool canSay_ = false;
  QString whyNot_;
};

}  // namespace tavelin
