import type { ReactNode } from 'react';
import { useNavigate } from 'react-router';
import { useI18n } from '../../../ui/i18n/i18n';
import { goBackOrHome } from '../../../ui/navigation/go-back';
import { MeSubpageHeader } from '../../../ui/primitives/settings-kit';
import { Spinner } from '../../../ui/primitives/spinner';
import { color } from '../../../ui/tokens/color';

/** The frame both settings pages share: header, a scrolling column, and the waits before the island is known. */
export function SettingsPage(props: {
  testId: string;
  title: string;
  badge?: string | null;
  state: 'loading' | 'missing' | 'ready';
  children?: ReactNode;
}) {
  const { t } = useI18n();
  const navigate = useNavigate();
  return (
    <main
      data-testid={props.testId}
      style={{ position: 'absolute', inset: 0, display: 'flex', flexDirection: 'column', background: color.bgApp }}
    >
      <MeSubpageHeader
        title={props.title}
        onBack={() => goBackOrHome(navigate)}
        right={
          props.badge ? (
            <span style={{ padding: '0 12px', fontSize: 12, color: color.textSecondary }}>{props.badge}</span>
          ) : null
        }
      />
      {/* The column scrolls; the cards sit in an inner grid so that a tall page scrolls instead of squeezing them. */}
      <div style={{ flex: 1, minHeight: 0, overflowY: 'auto' }}>
        <div style={{ padding: '0 16px 24px', display: 'grid', gap: 12 }}>
          {props.state === 'loading' ? (
            <div style={{ display: 'flex', justifyContent: 'center', padding: 40 }}>
              <Spinner size={28} />
            </div>
          ) : props.state === 'missing' ? (
            <p style={{ textAlign: 'center', color: color.textSecondary }}>{t('island.unavailable')}</p>
          ) : (
            props.children
          )}
        </div>
      </div>
    </main>
  );
}
