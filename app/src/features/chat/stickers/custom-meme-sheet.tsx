import type { Meme } from '@lurq/schemas';
import { useI18n } from '../../../ui/i18n/i18n';
import { Button } from '../../../ui/primitives/button';
import { BottomSheet } from '../../../ui/sheet/bottom-sheet';
import { memeImageSource } from '../../../ui/stickers/sticker-images';

const PREVIEW = 120;

/** A custom sticker's own actions: move it to the front, or delete it. */
export function CustomMemeSheet({
  meme,
  busy,
  onClose,
  onMoveToFront,
  onDelete,
}: {
  meme: Meme | null;
  busy: boolean;
  onClose(): void;
  onMoveToFront(meme: Meme): void;
  onDelete(meme: Meme): void;
}) {
  const { t } = useI18n();
  return (
    <BottomSheet visible={meme !== null} onClose={onClose}>
      {meme ? (
        <div
          data-testid="custom-meme-sheet"
          style={{ display: 'flex', flexDirection: 'column', alignItems: 'center', gap: 12, padding: '16px 20px 24px' }}
        >
          <img
            src={memeImageSource(meme.url)}
            alt=""
            width={PREVIEW}
            height={PREVIEW}
            style={{ objectFit: 'contain' }}
          />
          <Button
            variant="secondary"
            disabled={busy}
            style={{ alignSelf: 'stretch' }}
            onPress={() => onMoveToFront(meme)}
          >
            {t('chat.customMemeMoveToFront')}
          </Button>
          <Button
            variant="danger-outline"
            disabled={busy}
            style={{ alignSelf: 'stretch' }}
            onPress={() => onDelete(meme)}
          >
            {t('chat.customMemeDelete')}
          </Button>
        </div>
      ) : null}
    </BottomSheet>
  );
}
