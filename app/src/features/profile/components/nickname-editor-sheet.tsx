import { clampNickname, NICKNAME_MAX_CHARS, nicknameLength } from '@lurq/core';
import { useState } from 'react';
import { useI18n } from '../../../ui/i18n/i18n';
import { Button } from '../../../ui/primitives/button';
import { Input } from '../../../ui/primitives/input';
import { BottomSheet } from '../../../ui/sheet/bottom-sheet';
import { color } from '../../../ui/tokens/color';
import { SheetForm } from '../../../ui/sheet/sheet-form';
import { fontSize } from '../../../ui/tokens/tokens';

/**
 * One field for the nickname, held to the width rule: typing past 32 letters (16 Chinese characters) is cut at
 * the limit and says so. A failed save keeps the sheet open with the reason.
 */
export function NicknameEditorSheet(props: {
  visible: boolean;
  initial: string;
  onClose(): void;
  onSave(nickname: string): Promise<void>;
}) {
  const { t } = useI18n();
  const [value, setValue] = useState(props.initial);
  const [overLimit, setOverLimit] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const [seen, setSeen] = useState(props.visible);
  if (seen !== props.visible) {
    setSeen(props.visible);
    if (props.visible) {
      setValue(props.initial);
      setOverLimit(false);
      setError(null);
    }
  }
  const change = (text: string) => {
    const clamped = clampNickname(text);
    setOverLimit(clamped !== text || nicknameLength(clamped) >= NICKNAME_MAX_CHARS);
    setValue(clamped);
    setError(null);
  };
  const trimmed = value.trim();
  const save = async () => {
    if (!trimmed || saving) return;
    setSaving(true);
    try {
      await props.onSave(trimmed);
      props.onClose();
    } catch (failure) {
      setError(failure instanceof Error && failure.message ? failure.message : t('profile.setup.networkFailed'));
    } finally {
      setSaving(false);
    }
  };
  return (
    <BottomSheet visible={props.visible} onClose={props.onClose}>
      <SheetForm title={t('profile.nicknameEditTitle')} onSubmit={() => void save()}>
        <Input
          aria-label={t('profile.row.nickname')}
          value={value}
          autoFocus
          invalid={error !== null}
          onChangeText={change}
          placeholder={t('profile.setup.nicknamePlaceholder')}
        />
        {overLimit ? (
          <span style={{ color: color.textSecondary, fontSize: fontSize.xs }}>
            {t('group.nameTooLongWeighted', { chars: NICKNAME_MAX_CHARS, hanzi: NICKNAME_MAX_CHARS / 2 })}
          </span>
        ) : null}
        {error ? (
          <span role="alert" style={{ color: color.danger, fontSize: fontSize.sm }}>
            {error}
          </span>
        ) : null}
        <Button title={t('common.save')} busy={saving} disabled={!trimmed} onPress={() => void save()} fullWidth />
      </SheetForm>
    </BottomSheet>
  );
}
