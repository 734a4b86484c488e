import { t as translate } from '@lurq/core';
import { z } from 'zod';
import { useEffect, useState } from 'react';
import { useCore } from '../../../app/feature-api/app-services';
import { useI18n } from '../../../ui/i18n/i18n';
import { MeRow } from '../../../ui/primitives/settings-kit';
import { showToast } from '../../../ui/toast/toast-store';
import { ChoiceSheet } from './choice-sheet';

const intensitySchema = z.object({ intensity: z.enum(['MODERATE', 'ACTIVE']) });
type Intensity = z.infer<typeof intensitySchema>['intensity'];

const LABELS: Record<Intensity, string> = {
  MODERATE: 'group.replyIntensityModerateDefault',
  ACTIVE: 'group.replyIntensityActive',
};
const DESCRIPTIONS: Record<Intensity, string> = {
  MODERATE: 'group.replyIntensityModerateHint',
  ACTIVE: 'group.replyIntensityActiveHint',
};

/** How often the octopus speaks up in the group. */
export function ReplyIntensityRow({ conversationId }: { conversationId: string }) {
  const { t } = useI18n();
  const messaging = useCore().messaging;
  const [intensity, setIntensity] = useState<Intensity | null>(null);
  const [open, setOpen] = useState(false);

  useEffect(() => {
    let current = true;
    messaging.imApi.getGroupReplyIntensity(conversationId).then(
      (answer) => {
        const parsed = intensitySchema.safeParse(answer);
        if (current && parsed.success) setIntensity(parsed.data.intensity);
      },
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, [messaging, conversationId]);

  const choose = async (value: string) => {
    const wanted = intensitySchema.shape.intensity.safeParse(value);
    if (!wanted.success) return;
    try {
      const answer = intensitySchema.safeParse(
        await messaging.imApi.updateGroupReplyIntensity(conversationId, { intensity: wanted.data }),
      );
      setIntensity(answer.success ? answer.data.intensity : wanted.data);
    } catch (error) {
      showToast(
        messaging.islandErrors.handleIslandError(error, 'profile') ?? translate('group.replyIntensitySaveFailed'),
      );
    }
  };

  return (
    <>
      <MeRow
        title={t('group.replyIntensity')}
        value={intensity ? t(LABELS[intensity]) : ''}
        onPress={() => setOpen(true)}
      />
      <ChoiceSheet
        visible={open}
        title={t('group.replyIntensity')}
        choices={(['MODERATE', 'ACTIVE'] as const).map((value) => ({
          value,
          label: t(LABELS[value]),
          description: t(DESCRIPTIONS[value]),
        }))}
        selected={intensity}
        onChoose={(value) => void choose(value)}
        onClose={() => setOpen(false)}
      />
    </>
  );
}
