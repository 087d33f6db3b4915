#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace kr
{

// The channel between copies of the console run by one user. The running copy listens and answers
// what it shows ("login" or "main"); when it shows its login window it also brings that window back.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    static inline const QString LoginState = QStringLiteral("login");
    static inline const QString MainState = QStringLiteral("main");

    explicit SingleInstance(const QString& channelName = defaultChannelName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // One channel per user and configuration store.
    static QString defaultChannelName();

    // Asks a running copy what it shows. Empty when no copy answers.
    static QString askRunningCopy(const QString& channelName = defaultChannelName(), int timeoutMs = 2000);

    // Starts answering on the channel. False when another copy holds it.
    bool listen();
    bool isListening() const { return m_server != nullptr; }
    void setState(const QString& state) { m_state = state; }
    QString state() const { return m_state; }

Q_SIGNALS:
    // A second copy found this one showing its login window: bring it back.
    void restoreRequested();

private:
    void answer();

    QString m_channelName;
    QString m_state = LoginState;
    QLocalServer* m_server = nullptr;
};

} // namespace kr
