import { PAIR_REWARD_SHELLS } from '@lurq/core';
import { useNavigate } from 'react-router';
import { useRouteAvailable } from '../../../app/feature-api/layout-hooks';
import { Button } from '../../../ui/primitives/button';
import { Spinner } from '../../../ui/primitives/spinner';
import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';

/** The refresh indicator at the top of the list. */
export function RefreshIndicator() {
  const { t } = useI18n();
  return (
    <div
      role="status"
      aria-label={t('common.loading')}
      style={{ display: 'flex', justifyContent: 'center', padding: 12 }}
    >
      <Spinner size={20} />
    </div>
  );
}

/** The first load failed: the text and a retry. */
export function LoadFailed({ onRetry }: { onRetry(): void }) {
  const { t } = useI18n();
  return (
    <div style={{ display: 'flex', flexDirection: 'column', alignItems: 'center', gap: 12, padding: '48px 24px' }}>
      <p style={{ margin: 0, fontSize: 15, color: color.textSecondary }}>{t('common.loadFailed')}</p>
      <Button title={t('common.retry')} variant="secondary" size="sm" onPress={onRetry} />
    </div>
  );
}

/** No islands yet: a card that invites adding a friend (it opens the add-friends page when one is offered). */
export function EmptyIslandsCard() {
  const { t } = useI18n();
  const navigate = useNavigate();
  const addFriends = useRouteAvailable('add-friends/index');
  return (
    <section
      data-empty-card
      style={{
        margin: '8px 12px',
        padding: 20,
        borderRadius: 18,
        border: `1px solid ${color.borderCard}`,
        background: color.bgSurface,
        display: 'flex',
        flexDirection: 'column',
        gap: 8,
      }}
    >
      <h2 style={{ margin: 0, fontSize: 16, fontWeight: 700, color: color.textPrimary }}>
        {t('conversations.emptyCardTitle')}
      </h2>
      <p style={{ margin: 0, fontSize: 13, color: color.textSecondary }}>
        {t('addFriends.guideDefault', { reward: PAIR_REWARD_SHELLS })}
      </p>
      {addFriends ? (
        <Button
          title={t('conversations.addLabel')}
          size="sm"
          onPress={() => void navigate('/add-friends')}
          style={{ alignSelf: 'flex-start' }}
        />
      ) : null}
    </section>
  );
}
