import { encodeCostume, randomCostume, type Costume, type CostumeSlotKey } from '@lurq/core';
import { useEffect, useRef, useState } from 'react';
import { ComposedOctopus } from '../../../ui/avatar/composed-octopus';
import { useI18n } from '../../../ui/i18n/i18n';
import { Button } from '../../../ui/primitives/button';
import { showToast } from '../../../ui/toast/toast-store';
import { color } from '../../../ui/tokens/color';
import { fontSize, weight } from '../../../ui/tokens/tokens';
import { chooseCostumePart, costumeCellSize, type CostumeEditorTarget } from '../costume-editing';
import { saveOctoImage } from '../octo-image';
import { CostumeHeader } from './costume-header';
import { PartGrid } from './part-grid';
import { PresetRow } from './preset-row';
import { SlotTabs } from './slot-tabs';
import { WornChips } from './worn-chips';

const DEFAULT_WIDTH = 347;
const MAX_WIDTH = 480;
const PREVIEW_WIDTH = 148;

const TITLES: Record<CostumeEditorTarget, string> = {
  ai: 'costume.titleAi',
  me: 'costume.titleMe',
  profile: 'costume.titleProfile',
};

export interface CostumeEditorProps {
  target: CostumeEditorTarget;
  start: Costume;
  busy: boolean;
  onBack: () => void;
  onSave: (costume: Costume) => void;
}

/** The editor: preview, worn parts, outfits, slot tabs and the part grid, with save at the bottom. */
export function CostumeEditor({ target, start, busy, onBack, onSave }: CostumeEditorProps) {
  const { t } = useI18n();
  const [costume, setCostume] = useState(start);
  const [slot, setSlot] = useState<CostumeSlotKey>('body');
  const [width, setWidth] = useState(DEFAULT_WIDTH);
  const [capturing, setCapturing] = useState(false);
  const body = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const element = body.current;
    if (!element || typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(([entry]) => {
      const measured = entry?.contentRect.width ?? 0;
      if (measured > 0) setWidth(Math.min(MAX_WIDTH, measured));
    });
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  const saveImage = async () => {
    setCapturing(true);
    const result = await saveOctoImage(encodeCostume(costume));
    setCapturing(false);
    if (result === 'unsupported') showToast(t('costume.imageUnavailable'));
    else if (result === 'failed') showToast(t('costume.imageSaveFailed'));
  };

  return (
    <div style={{ display: 'flex', flexDirection: 'column', height: '100%', background: color.bgApp }}>
      <CostumeHeader
        title={t(TITLES[target])}
        onBack={onBack}
        onSaveImage={() => void saveImage()}
        capturing={capturing}
        onRandom={() => setCostume(randomCostume())}
      />
      <div
        ref={body}
        style={{ flex: 1, overflowY: 'auto', width: '100%', maxWidth: MAX_WIDTH, margin: '0 auto', padding: '0 16px' }}
      >
        <div style={{ display: 'flex', justifyContent: 'center', padding: '8px 0 12px' }} data-testid="costume-preview">
          <ComposedOctopus costume={costume} width={PREVIEW_WIDTH} label={t(TITLES[target])} />
        </div>
        <WornChips costume={costume} onTakeOff={(key) => setCostume((c) => chooseCostumePart(c, key, null))} />
        <h2
          style={{ fontSize: fontSize.sm, fontWeight: weight.bold, color: color.textSecondary, margin: '12px 0 4px' }}
        >
          {t('costume.presets')}
        </h2>
        <PresetRow costume={costume} onPick={setCostume} />
        <SlotTabs selected={slot} onSelect={setSlot} />
        <PartGrid
          costume={costume}
          slot={slot}
          cellSize={costumeCellSize(width)}
          onChoose={(part) => setCostume((c) => chooseCostumePart(c, slot, part))}
        />
      </div>
      <div style={{ padding: 16, width: '100%', maxWidth: MAX_WIDTH, margin: '0 auto', flexShrink: 0 }}>
        <Button
          title={t(target === 'profile' ? 'costume.saveProfile' : 'costume.save')}
          fullWidth
          busy={busy}
          onPress={() => onSave(costume)}
        />
      </div>
    </div>
  );
}
