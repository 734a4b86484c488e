import { GROUP_TITLE_MAX } from '@lurq/core';
import { Button } from '../../../ui/primitives/button';
import { useI18n } from '../../../ui/i18n/i18n';
import { showToast } from '../../../ui/toast/toast-store';
import { color } from '../../../ui/tokens/color';
import type { GroupWizard } from '../hooks/use-group-wizard';

const card = {
  padding: 14,
  borderRadius: 16,
  background: color.bgSurface,
  border: `1px solid ${color.borderSubtle}`,
} as const;

/** Step 1: the proposed name (editable) and the suggestions (each removable, undone from the toast it leaves). */
export function GroupConfirmStep({ wizard, editing }: { wizard: GroupWizard; editing: boolean }) {
  const { t } = useI18n();
  const blank = !wizard.title.trim();
  return (
    <div style={{ display: 'grid', gap: 12 }}>
      <label style={{ display: 'grid', gap: 6 }}>
        <span style={{ fontSize: 13, fontWeight: 600, color: color.textSecondary }}>
          {t('collaboration.titleLabel')}
        </span>
        <input
          data-testid="group-title"
          value={wizard.title}
          maxLength={GROUP_TITLE_MAX}
          readOnly={wizard.busy}
          onChange={(event) => wizard.setTitle(event.target.value)}
          style={{ ...card, font: 'inherit', fontSize: 16, color: color.textPrimary }}
        />
      </label>
      {editing ? null : (
        <>
          <span style={{ fontSize: 13, fontWeight: 600, color: color.textSecondary }}>
            {t('collaboration.canHelp')}
          </span>
          {wizard.kept.map((item) => (
            <div key={item.id} data-suggestion={item.id} style={{ ...card, display: 'flex', gap: 10 }}>
              <div style={{ flex: 1, minWidth: 0 }}>
                <div style={{ fontWeight: 600, color: color.textPrimary }}>{item.title}</div>
                <div style={{ marginTop: 4, fontSize: 13, color: color.textBody }}>{item.description}</div>
              </div>
              <Button
                variant="ghost"
                size="sm"
                title={t('collaboration.removeSuggestion')}
                disabled={wizard.busy}
                onPress={() => {
                  wizard.removeSuggestion(item.id);
                  showToast(t('collaboration.suggestionRemoved'), {
                    actionLabel: t('collaboration.undo'),
                    onPress: () => wizard.restoreSuggestion(item.id),
                  });
                }}
              />
            </div>
          ))}
          <p style={{ margin: 0, fontSize: 12, color: color.textSecondary }}>{t('collaboration.confirmHint')}</p>
        </>
      )}
      <Button
        title={t(editing ? 'collaboration.save' : 'collaboration.buildGroup')}
        busy={wizard.busy}
        disabled={blank}
        fullWidth
        onPress={() => void wizard.build()}
      />
      {editing ? null : (
        <Button
          variant="secondary"
          title={t('collaboration.modifyIdea')}
          disabled={wizard.busy}
          fullWidth
          onPress={wizard.modifyIdea}
        />
      )}
    </div>
  );
}
