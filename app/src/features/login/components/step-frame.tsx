import type { ReactNode } from 'react';
import { Icon } from '../../../ui/icons/icon';
import { PressableScale } from '../../../ui/primitives/pressable-scale';
import { color } from '../../../ui/tokens/color';
import { fontSize, weight } from '../../../ui/tokens/tokens';
import { useI18n } from '../../../ui/i18n/i18n';

export const LOGIN_COLUMN_MAX_WIDTH = 358;

/** An entry step: back button, title and the step's column. */
export function StepFrame({ title, onBack, children }: { title: string; onBack: () => void; children: ReactNode }) {
  const { t } = useI18n();
  return (
    <div
      style={{ display: 'flex', flexDirection: 'column', alignItems: 'center', padding: '16px 20px', height: '100%' }}
    >
      <div
        style={{ width: '100%', maxWidth: LOGIN_COLUMN_MAX_WIDTH, display: 'flex', flexDirection: 'column', gap: 16 }}
      >
        <PressableScale onPress={onBack} label={t('login.back')} style={{ alignSelf: 'flex-start', padding: 4 }}>
          <Icon name="chevron-left" size={24} />
        </PressableScale>
        <h1 style={{ margin: 0, fontSize: fontSize.xl, fontWeight: weight.bold, color: color.textPrimary }}>{title}</h1>
        {children}
      </div>
    </div>
  );
}

/** A line of error text under a field; nothing when there is no error. */
export function ErrorText({ text }: { text: string | null }) {
  if (!text) return null;
  return (
    <p role="alert" style={{ margin: 0, fontSize: fontSize.sm, color: color.danger }}>
      {text}
    </p>
  );
}
