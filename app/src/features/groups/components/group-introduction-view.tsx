import { decodeGroupNarrative, decodeGroupPlan } from '@lurq/core';
import type { CollaborationGroup } from '@lurq/schemas';
import type { ReactNode } from 'react';
import { Icon, type IconName } from '../../../ui/icons/icon';
import { Button } from '../../../ui/primitives/button';
import { Spinner } from '../../../ui/primitives/spinner';
import { useI18n } from '../../../ui/i18n/i18n';
import { color } from '../../../ui/tokens/color';
import { GroupPageHeader } from './group-page-header';
import { GroupPlanItems } from './group-plan-items';

const planText = (group: CollaborationGroup) => (typeof group.plan === 'string' ? group.plan : null);

function Section({ icon, title, children }: { icon: IconName; title: string; children: ReactNode }) {
  return (
    <section
      style={{ padding: 16, borderRadius: 16, background: color.bgSurface, border: `1px solid ${color.borderSubtle}` }}
    >
      <h2
        style={{
          display: 'flex',
          alignItems: 'center',
          gap: 6,
          margin: '0 0 8px',
          fontSize: 14,
          color: color.textSecondary,
        }}
      >
        <Icon name={icon} size={16} color={color.accent} />
        {title}
      </h2>
      {children}
    </section>
  );
}

/** A group's name, how the companion understands it, and its plan; an error with Retry, or a spinner. */
export function GroupIntroductionView({
  group,
  error,
  onRetry,
  onBack,
}: {
  group: CollaborationGroup | null;
  error: string | null;
  onRetry: () => void;
  onBack: () => void;
}) {
  const { t } = useI18n();
  let body: ReactNode;
  if (group) {
    const text = planText(group);
    body = (
      <>
        <Section icon="users" title={t('collaboration.titleLabel')}>
          <p style={{ margin: 0, fontSize: 17, fontWeight: 600, color: color.textPrimary }}>{group.title}</p>
        </Section>
        <Section icon="heart" title={t('collaboration.relationship')}>
          <p style={{ margin: 0, color: color.textBody, lineHeight: 1.5, whiteSpace: 'pre-wrap' }}>
            {decodeGroupNarrative(text)?.understanding ?? group.theme}
          </p>
        </Section>
        <Section icon="sparkle" title={t('collaboration.canHelp')}>
          <GroupPlanItems items={decodeGroupPlan(text)} />
        </Section>
      </>
    );
  } else if (error) {
    body = (
      <div style={{ display: 'grid', gap: 12, justifyItems: 'center', padding: 40 }}>
        <p style={{ margin: 0, color: color.textSecondary }}>{error}</p>
        <Button variant="secondary" title={t('common.retry')} onPress={onRetry} />
      </div>
    );
  } else {
    body = (
      <div style={{ display: 'flex', justifyContent: 'center', padding: 40 }}>
        <Spinner size={28} />
      </div>
    );
  }
  return (
    <main
      data-testid="group-introduction"
      style={{ position: 'absolute', inset: 0, display: 'flex', flexDirection: 'column', background: color.bgApp }}
    >
      <GroupPageHeader title={t('collaboration.groupIntroduction')} onBack={onBack} />
      <div style={{ flex: 1, minHeight: 0, overflowY: 'auto' }}>
        <div style={{ maxWidth: 560, margin: '0 auto', padding: '0 16px 24px', display: 'grid', gap: 12 }}>{body}</div>
      </div>
    </main>
  );
}
