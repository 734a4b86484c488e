import { REPORT_REASONS, textKeys, type ReportReason } from '@lurq/core';
import { useState } from 'react';
import { showAlert } from '../../../ui/alert/alert-store';
import { useI18n } from '../../../ui/i18n/i18n';
import { MeCard, MeRow } from '../../../ui/primitives/settings-kit';
import { BottomSheet } from '../../../ui/sheet/bottom-sheet';

const [SPAM, ABUSE, PORN, ILLEGAL, OTHER] = textKeys(
  'dock.reportReason.spam',
  'dock.reportReason.abuse',
  'dock.reportReason.porn',
  'dock.reportReason.illegal',
  'dock.reportReason.other',
);

const REASON_KEYS: Record<ReportReason, string> = { SPAM, ABUSE, PORN, ILLEGAL, OTHER };

/** "Report or block": report with a reason, or block after a confirmation. */
export function ReportBlockSheet(props: {
  visible: boolean;
  onClose(): void;
  onReport(reason: ReportReason): void;
  onBlock(): void;
}) {
  const { t } = useI18n();
  const [reasons, setReasons] = useState(false);
  const close = () => {
    props.onClose();
    setReasons(false);
  };
  const confirmBlock = () => {
    close();
    showAlert(t('dock.blockConfirmTitle'), t('dock.blockConfirmBody'), [
      { text: t('common.cancel'), style: 'cancel' },
      { text: t('dock.menuBlock'), style: 'destructive', onPress: props.onBlock },
    ]);
  };
  return (
    <BottomSheet visible={props.visible} onClose={close}>
      <div style={{ padding: 16 }}>
        <MeCard>
          {reasons ? (
            REPORT_REASONS.map((reason) => (
              <MeRow
                key={reason}
                title={t(REASON_KEYS[reason])}
                onPress={() => {
                  close();
                  props.onReport(reason);
                }}
              />
            ))
          ) : (
            <>
              <MeRow icon="flag" title={t('dock.menuReport')} onPress={() => setReasons(true)} />
              <MeRow icon="eye-off" title={t('dock.menuBlock')} danger onPress={confirmBlock} />
            </>
          )}
        </MeCard>
      </div>
    </BottomSheet>
  );
}
