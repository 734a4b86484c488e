import { readFriendRelationV2Enabled, type IslandSummary } from '@lurq/core';
import { useState } from 'react';
import { useStore } from 'zustand';
import { useCore } from '../../../app/feature-api/app-services';
import { useIslandGuardEnabled } from '../../../app/feature-api/privacy-hooks';
import { showAlert } from '../../../ui/alert/alert-store';
import { useI18n } from '../../../ui/i18n/i18n';
import { MeCard, MeRow } from '../../../ui/primitives/settings-kit';
import { isSoloIsland, useIslandDeparture } from '../hooks/use-island-departure';
import { DeleteFriendSheet } from './delete-friend-sheet';

/** Report and block (where the island guard is on), then leave or remove the friend. */
export function DepartureRows({ island, canArchive }: { island: IslandSummary; canArchive: boolean }) {
  const { t } = useI18n();
  const departure = useIslandDeparture(island);
  const friendRelationV2 = useStore(useCore().launch, (s) =>
    s.result?.settings ? readFriendRelationV2Enabled(s.result.settings) : false,
  );
  const guard = useIslandGuardEnabled();
  const [deleting, setDeleting] = useState(false);
  const solo = isSoloIsland(island);
  const confirm = (title: string, body: string | undefined, action: string, run: () => void) =>
    showAlert(title, body, [
      { text: t('common.cancel'), style: 'cancel' },
      { text: action, style: 'destructive', onPress: run },
    ]);

  return (
    <MeCard>
      {guard && !solo ? (
        <>
          <MeRow
            title={t('group.guardReport')}
            onPress={() =>
              confirm(
                t('group.guardReportConfirmTitle'),
                undefined,
                t('group.guardReport'),
                () => void departure.report(),
              )
            }
          />
          <MeRow
            title={t('group.guardBlock')}
            onPress={() =>
              confirm(
                t('group.guardBlockConfirmTitle'),
                t('group.guardBlockConfirmBody'),
                t('group.guardBlock'),
                () => void departure.block(),
              )
            }
          />
        </>
      ) : null}
      {friendRelationV2 && !solo ? (
        <MeRow title={t('group.deleteFriend')} danger onPress={() => setDeleting(true)} />
      ) : (
        <MeRow
          title={t('group.leave')}
          danger
          onPress={() =>
            confirm(
              t('group.leaveConfirmTitle'),
              t(solo ? 'group.leaveNoteSolo' : 'group.leaveNoteMatched'),
              t('group.leave'),
              () => void departure.leave(),
            )
          }
        />
      )}
      <DeleteFriendSheet
        visible={deleting}
        offerKeep={canArchive}
        onClose={() => setDeleting(false)}
        onConfirm={(keep) => {
          setDeleting(false);
          void departure.deleteFriend(keep);
        }}
      />
    </MeCard>
  );
}
