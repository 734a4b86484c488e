import { useNavigate } from 'react-router';
import { useAppServices } from '../../../app/feature-api/app-services';
import { goBackOrHome } from '../../../app/feature-api/layout-hooks';
import { AgentStatusLine } from '../../../ui/agent/agent-status-line';
import { BigOctopusAvatar } from '../../../ui/avatar/big-octopus-avatar';
import { useI18n } from '../../../ui/i18n/i18n';
import { Button } from '../../../ui/primitives/button';
import { IconButton } from '../../../ui/primitives/icon-button';
import { Spinner } from '../../../ui/primitives/spinner';
import { color } from '../../../ui/tokens/color';
import { BigOctopusComposer } from '../components/big-octopus-composer';
import { BigOctopusMessages } from '../components/big-octopus-messages';
import { useBigOctopusChat } from '../hooks/use-big-octopus-chat';

function Centered({ children }: { children: React.ReactNode }) {
  return (
    <div
      style={{
        flex: 1,
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        justifyContent: 'center',
        gap: 12,
        color: color.textSecondary,
      }}
    >
      {children}
    </div>
  );
}

/** The user's own conversation with the service-wide agent ("/chat/big-octopus"). */
export default function BigOctopusChatScreen() {
  const { t } = useI18n();
  const navigate = useNavigate();
  const { core } = useAppServices();
  const chat = useBigOctopusChat();
  const back = () => goBackOrHome(navigate);
  const connected = core.realtime.getStatus() === 'ready' || chat.phase === 'ready';

  let body;
  if (chat.phase === 'terminal') {
    body = (
      <Centered>
        <span data-testid="big-octopus-unavailable">{t('bigOctopus.unavailable')}</span>
        <Button title={t('chat.headerBack')} variant="secondary" size="sm" onPress={back} />
      </Centered>
    );
  } else if (chat.phase === 'error') {
    body = (
      <Centered>
        <span>{t('common.loadFailed')}</span>
        <Button title={t('common.retry')} variant="secondary" size="sm" onPress={() => void chat.reload()} />
      </Centered>
    );
  } else if (chat.phase === 'loading') {
    body = (
      <Centered>
        <Spinner />
      </Centered>
    );
  } else {
    body = (
      <BigOctopusMessages
        messages={chat.messages}
        pending={chat.pending}
        myParticipantId={chat.myParticipantId}
        hasMoreOlder={chat.hasMoreOlder}
        latestRequest={chat.latestRequest}
        onLoadOlder={() => void chat.loadOlder()}
        onRetry={chat.retry}
      />
    );
  }

  return (
    <div style={{ position: 'absolute', inset: 0, display: 'flex', flexDirection: 'column', background: color.bgApp }}>
      <header
        style={{
          height: 56,
          flexShrink: 0,
          display: 'flex',
          alignItems: 'center',
          gap: 8,
          padding: '0 8px',
          background: color.bgSurface,
          borderBottom: `1px solid ${color.borderSubtle}`,
        }}
      >
        <IconButton icon="chevron-left" label={t('chat.headerBack')} onPress={back} />
        <BigOctopusAvatar size={32} />
        <span style={{ display: 'flex', flexDirection: 'column', flex: 1, minWidth: 0 }}>
          <span data-testid="chat-title" style={{ fontSize: 16, fontWeight: 700, color: color.textPrimary }}>
            {t('bigOctopus.name')}
          </span>
          <AgentStatusLine
            phase={chat.looking ? 'looking' : undefined}
            agentName={t('bigOctopus.name')}
            connected={connected}
            connectionLabel={t('chat.statusConnecting')}
            idleText={null}
          />
        </span>
        {chat.hasConversation ? (
          <IconButton
            icon="more"
            label={t('bigOctopus.settings')}
            onPress={() => void navigate('/chat/big-octopus/settings')}
          />
        ) : null}
      </header>
      {body}
      {chat.phase === 'ready' ? <BigOctopusComposer onSend={chat.send} disabled={!chat.hasConversation} /> : null}
    </div>
  );
}
