import type { ReactNode } from 'react';
import { useI18n } from '../../../ui/i18n/i18n';
import { Button } from '../../../ui/primitives/button';
import { IconButton } from '../../../ui/primitives/icon-button';
import { color } from '../../../ui/tokens/color';
import { fontSize, radius, weight } from '../../../ui/tokens/tokens';

export interface ProfileSetupLayoutProps {
  bubble: string;
  /** The look, drawn 150 pixels wide. */
  avatar: ReactNode;
  onShuffle?: () => void;
  onEditLook?: () => void;
  /** Absent in the avatar-only mode. */
  name?: { value: string; rejected: boolean; onChange(value: string): void };
  errorLine: string | null;
  submitting: boolean;
  onSubmit(): void;
}

/** The setup form: the host's speech bubble over the look, the look's buttons, the name and the submit. */
export function ProfileSetupLayout(props: ProfileSetupLayoutProps) {
  const { t } = useI18n();
  return (
    <main
      style={{
        position: 'absolute',
        inset: 0,
        background: color.bgApp,
        overflow: 'auto',
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        gap: 16,
        padding: '48px 24px 32px',
      }}
    >
      <h1 style={{ margin: 0, fontSize: fontSize.lg, fontWeight: weight.bold, color: color.textPrimary }}>
        {t('profile.setup.title')}
      </h1>
      <p
        role="status"
        style={{
          margin: 0,
          maxWidth: 270,
          padding: '10px 14px',
          borderRadius: radius.lg,
          background: color.bgSurface,
          color: color.textBody,
          fontSize: fontSize.sm,
          textAlign: 'center',
          boxShadow: `0 0 0 1px ${color.borderSubtle}`,
        }}
      >
        {props.bubble}
      </p>
      <div style={{ width: 150, display: 'flex', justifyContent: 'center' }}>{props.avatar}</div>
      {props.onShuffle || props.onEditLook ? (
        <div style={{ display: 'flex', gap: 12 }}>
          {props.onShuffle ? (
            <IconButton icon="dice" label={t('profile.setup.shuffle')} variant="soft" onPress={props.onShuffle} />
          ) : null}
          {props.onEditLook ? (
            <IconButton icon="edit" label={t('profile.setup.editLook')} variant="soft" onPress={props.onEditLook} />
          ) : null}
        </div>
      ) : null}
      {props.name ? (
        <input
          aria-label={t('profile.setup.nicknamePlaceholder')}
          aria-invalid={props.name.rejected}
          placeholder={t('profile.setup.nicknamePlaceholder')}
          value={props.name.value}
          onChange={(event) => props.name?.onChange(event.currentTarget.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter' && !event.nativeEvent.isComposing) props.onSubmit();
          }}
          style={{
            width: '100%',
            maxWidth: 320,
            border: 'none',
            borderBottom: `2px solid ${props.name.rejected ? color.danger : color.borderStrong}`,
            background: 'transparent',
            padding: '10px 4px',
            fontSize: 22,
            fontWeight: weight.bold,
            textAlign: 'center',
            color: color.textPrimary,
            outline: 'none',
          }}
        />
      ) : null}
      <span role="alert" style={{ minHeight: 18, color: color.danger, fontSize: fontSize.sm }}>
        {props.errorLine ?? ''}
      </span>
      <Button
        title={t('profile.setup.submit')}
        size="lg"
        busy={props.submitting}
        disabled={props.submitting}
        onPress={props.onSubmit}
        style={{ minWidth: 220 }}
      />
    </main>
  );
}
