import { callUserCheckNickname, checkSettingName, nicknameLength } from '@lurq/core';
import { useEffect, useState } from 'react';
import { useCore } from '../../../app/feature-api/app-services';
import { useI18n } from '../../../ui/i18n/i18n';
import { Button } from '../../../ui/primitives/button';
import { Input } from '../../../ui/primitives/input';
import { BottomSheet } from '../../../ui/sheet/bottom-sheet';
import { color } from '../../../ui/tokens/color';
import { SheetForm } from '../../../ui/sheet/sheet-form';
import { fontSize } from '../../../ui/tokens/tokens';

const NICKNAME_CHECK_DELAY_MS = 400;

export interface NameEditRequest {
  title: string;
  initial: string;
  limit: number;
  /** Nicknames are also asked about on the server once typing pauses. */
  nickname: boolean;
  /** Resolves when saved; a rejection carries the text to show. */
  save(value: string): Promise<void>;
}

/** One edit sheet for the island's name, my nickname and the octopus's name; it stays open on failure. */
export function NameEditSheet({ request, onClose }: { request: NameEditRequest | null; onClose(): void }) {
  return (
    <BottomSheet visible={request !== null} onClose={onClose}>
      {request ? <NameEditForm key={request.title} request={request} onClose={onClose} /> : null}
    </BottomSheet>
  );
}

function NameEditForm({ request, onClose }: { request: NameEditRequest; onClose(): void }) {
  const { t } = useI18n();
  const core = useCore();
  const [value, setValue] = useState(request.initial);
  const [error, setError] = useState<string | null>(null);
  const [rejected, setRejected] = useState(false);
  const [saving, setSaving] = useState(false);
  const checked = checkSettingName(value, request.limit);
  const tooLong = nicknameLength(value.trim()) > request.limit;
  const candidate = checked.ok ? checked.value : null;

  useEffect(() => {
    if (!request.nickname || candidate === null || candidate === request.initial) return;
    let current = true;
    const timer = setTimeout(() => {
      callUserCheckNickname(core.httpClient, candidate).then(
        (usable) => current && setRejected(!usable),
        () => undefined,
      );
    }, NICKNAME_CHECK_DELAY_MS);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [core, request, candidate]);

  const save = async () => {
    if (!checked.ok || saving) return;
    if (checked.value === request.initial) return onClose();
    setSaving(true);
    try {
      await request.save(checked.value);
      onClose();
    } catch (failure) {
      setError(failure instanceof Error && failure.message ? failure.message : t('me.saveFailed'));
    } finally {
      setSaving(false);
    }
  };

  return (
    <SheetForm title={request.title} onSubmit={() => void save()}>
      <Input
        aria-label={request.title}
        value={value}
        autoFocus
        invalid={tooLong || error !== null || rejected}
        onChangeText={(text) => {
          setValue(text);
          setError(null);
          setRejected(false);
        }}
      />
      {tooLong ? (
        <span role="alert" style={{ color: color.danger, fontSize: fontSize.xs }}>
          {t('group.nameTooLongWeighted', { chars: request.limit, hanzi: request.limit / 2 })}
        </span>
      ) : null}
      {rejected ? (
        <span role="alert" style={{ color: color.danger, fontSize: fontSize.xs }}>
          {t('profile.setup.nicknameRejected')}
        </span>
      ) : null}
      {error ? (
        <span role="alert" style={{ color: color.danger, fontSize: fontSize.sm }}>
          {error}
        </span>
      ) : null}
      <Button title={t('common.save')} busy={saving} disabled={!checked.ok} onPress={() => void save()} fullWidth />
    </SheetForm>
  );
}
