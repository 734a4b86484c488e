import {
  decodeCostume,
  encodeCostume,
  loadCostumeEditorInitial,
  loadLocalCostume,
  randomPresetCostume,
  saveCostumeEditorInitial,
  type Costume,
} from '@lurq/core';
import { useEffect, useState } from 'react';
import { useAppServices } from '../../../app/feature-api/app-services';
import type { CostumeEditorTarget } from '../costume-editing';

export type CostumeStart = { status: 'choosing' } | { status: 'missingIsland' } | { status: 'ready'; costume: Costume };

/**
 * The costume the editor opens with: the given one; for an island member the one last saved here, else the one
 * the editor last started with; else a random preset (kept as the start value, so reopening shows it again).
 */
export function useCostumeStart(
  spaceNo: string | null,
  target: CostumeEditorTarget,
  initial: string | null,
): CostumeStart {
  const { core, stores } = useAppServices();
  const [start, setStart] = useState<CostumeStart>({ status: 'choosing' });

  useEffect(() => {
    let live = true;
    const choose = async (): Promise<CostumeStart> => {
      const given = decodeCostume(initial);
      if (target === 'profile') return { status: 'ready', costume: given ?? randomPresetCostume() };
      const userNo = core.currentUserNo();
      if (!spaceNo || !userNo) return { status: 'missingIsland' };
      if (given) {
        await saveCostumeEditorInitial(core.storage, userNo, spaceNo, target, encodeCostume(given));
        return { status: 'ready', costume: given };
      }
      const saved =
        decodeCostume(await loadLocalCostume(stores.costumeLocal, userNo, spaceNo, target)) ??
        decodeCostume(await loadCostumeEditorInitial(core.storage, userNo, spaceNo, target));
      if (saved) return { status: 'ready', costume: saved };
      const picked = randomPresetCostume();
      await saveCostumeEditorInitial(core.storage, userNo, spaceNo, target, encodeCostume(picked));
      return { status: 'ready', costume: picked };
    };
    void choose().then((chosen) => {
      if (live) setStart(chosen);
    });
    return () => {
      live = false;
    };
  }, [core, stores, spaceNo, target, initial]);

  return start;
}
