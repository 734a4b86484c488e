import { addGroupFriends, t } from '@lurq/core';
import { useCallback, useEffect, useRef, useState } from 'react';
import { useNavigate, useSearchParams } from 'react-router';
import { useCore } from '../../../app/feature-api/app-services';
import { useScreenFocused } from '../../../app/feature-api/layout-hooks';
import { showAlert } from '../../../ui/alert/alert-store';
import { copyText } from '../../../ui/clipboard/copy-text';
import { useI18n } from '../../../ui/i18n/i18n';
import { goBackOrHome } from '../../../ui/navigation/go-back';
import { resetStackToTab } from '../../../ui/navigation/reset-stack-to-tab';
import { Button } from '../../../ui/primitives/button';
import { Spinner } from '../../../ui/primitives/spinner';
import { showToast } from '../../../ui/toast/toast-store';
import { color } from '../../../ui/tokens/color';
import { GroupConfirmStep } from '../components/group-confirm-step';
import { GroupFriendPicker } from '../components/group-friend-picker';
import { GroupIdeaInput } from '../components/group-idea-input';
import { GroupPageHeader } from '../components/group-page-header';
import { GroupWaitingRoom } from '../components/group-waiting-room';
import { GroupWizardGuidance } from '../components/group-wizard-guidance';
import { useGroupOpener } from '../hooks/use-group-opener';
import { useGroupWizard } from '../hooks/use-group-wizard';
import { useInviteLink } from '../hooks/use-invite-link';
import { useWaitingPoll } from '../hooks/use-waiting-poll';

/** "/groups/create": the collaboration group wizard, its waiting room, and adding friends (`add=true`). */
export default function GroupCreateScreen() {
  const [query] = useSearchParams();
  const groupNo = query.get('groupNo');
  const addOnly = query.get('add') === 'true';
  const editOnly = query.get('edit') === 'true';
  const { t: tr } = useI18n();
  const core = useCore();
  const navigate = useNavigate();
  const focused = useScreenFocused();
  const wizard = useGroupWizard(groupNo);
  const [adding, setAdding] = useState(addOnly);
  const [editing, setEditing] = useState(editOnly);
  const { group, session, setTitle } = wizard;
  // Opened straight into editing (from the group's settings): the field starts from the group's name once.
  const titleSeeded = useRef(false);
  useEffect(() => {
    if (!editOnly || !group || titleSeeded.current) return;
    titleSeeded.current = true;
    setTitle(group.title ?? '');
  }, [editOnly, group, setTitle]);

  // Adding friends to, or renaming, a group that is already open is a detour from its chat or settings: only the
  // wizard and the waiting room move on to the chat.
  useGroupOpener(addOnly || editOnly ? null : group);
  useWaitingPoll(group?.state === 'WAITING', focused, () => {
    if (group) void wizard.reread(group.groupNo);
  });
  const invite = useInviteLink(session, group?.state === 'WAITING' ? group.groupNo : null);
  const loadFriends = useCallback(() => session.api.friends(), [session]);

  const close = () => goBackOrHome(navigate);
  const back = () => {
    if (wizard.step === 1 && !group) wizard.modifyIdea();
    else if (adding && !addOnly) setAdding(false);
    else if (editing && !editOnly) setEditing(false);
    else close();
  };

  // The web view lets a page write the clipboard only inside the press: the link held since the room opened is
  // copied at once, then the server is asked for it again and a changed link is copied over it.
  const copyLink = (regenerate: boolean) => {
    const held = regenerate ? null : invite.link;
    const copiedAtOnce = held ? copyText(held) : Promise.resolve(false);
    void wizard.run(async () => {
      if (!group) return;
      const url = await invite.fetch(regenerate);
      const copied = url === held ? await copiedAtOnce : await copyText(url);
      if (!copied) throw new Error('copy');
      showToast(t('collaboration.copied'));
    });
  };

  const addFriends = (userNos: string[]) =>
    void wizard.run(async () => {
      if (!group) return;
      wizard.setGroup(await addGroupFriends(session.api, group, userNos));
      if (addOnly) close();
      else setAdding(false);
    });

  const saveDetails = () =>
    void wizard.run(async () => {
      if (!group) return;
      wizard.setGroup(
        await session.api.update(group.groupNo, {
          setupProtocolVersion: 2,
          title: wizard.title.trim(),
          revision: group.revision,
        }),
      );
      await core.messaging.conversations.getState().refresh();
      if (editOnly) close();
      else setEditing(false);
    });

  const leave = () =>
    showAlert(t('collaboration.leaveConfirm'), undefined, [
      { text: t('common.cancel'), style: 'cancel' },
      {
        text: t('collaboration.leave'),
        style: 'destructive',
        onPress: () =>
          void wizard.run(async () => {
            if (!group) return;
            await session.api.leave(group.groupNo);
            resetStackToTab(navigate, '/');
            await core.messaging.conversations.getState().refresh();
          }),
      },
    ]);

  const guidance =
    wizard.step === 2 || groupNo ? null : wizard.step === 1 ? 'confirm' : wizard.busy ? 'thinking' : 'idea';
  let body;
  if (groupNo && !group) {
    body = wizard.error ? null : <Spinner size={28} />;
  } else if (group && adding) {
    body = <GroupFriendPicker group={group} loadFriends={loadFriends} busy={wizard.busy} onConfirm={addFriends} />;
  } else if (group && editing) {
    body = (
      <div style={{ display: 'grid', gap: 12 }}>
        <input
          data-testid="group-title"
          value={wizard.title}
          maxLength={120}
          onChange={(event) => wizard.setTitle(event.target.value)}
          style={{ padding: 12, borderRadius: 12, border: `1px solid ${color.borderSubtle}`, font: 'inherit' }}
        />
        <Button
          title={tr('collaboration.save')}
          busy={wizard.busy}
          disabled={!wizard.title.trim()}
          onPress={saveDetails}
        />
      </div>
    );
  } else if (group) {
    body = (
      <GroupWaitingRoom
        group={group}
        busy={wizard.busy}
        actions={{
          copyLink: () => copyLink(false),
          newLink: () => copyLink(true),
          addFriends: () => setAdding(true),
          editDetails: () => {
            wizard.setTitle(group.title ?? '');
            setEditing(true);
          },
          leave,
        }}
      />
    );
  } else if (wizard.step === 1) {
    body = <GroupConfirmStep wizard={wizard} editing={false} />;
  } else {
    body = (
      <div style={{ display: 'grid', gap: 12 }}>
        <GroupIdeaInput value={wizard.idea} onChange={wizard.setIdea} busy={wizard.busy} />
        <Button
          title={tr('collaboration.next')}
          busy={wizard.busy}
          disabled={!wizard.idea.trim()}
          fullWidth
          onPress={() => void wizard.preview()}
        />
      </div>
    );
  }

  return (
    <main
      data-testid="group-create-screen"
      data-step={group ? 2 : wizard.step}
      style={{ position: 'absolute', inset: 0, display: 'flex', flexDirection: 'column', background: color.bgApp }}
    >
      <GroupPageHeader title={tr(adding ? 'collaboration.add' : 'collaboration.createMenu')} onBack={back} />
      <div style={{ flex: 1, minHeight: 0, overflowY: 'auto' }}>
        <div style={{ maxWidth: 560, margin: '0 auto', padding: '0 16px 24px', display: 'grid', gap: 16 }}>
          {guidance ? <GroupWizardGuidance mode={guidance} /> : null}
          {body}
          {wizard.error ? (
            <p role="alert" data-testid="group-error" style={{ margin: 0, color: color.danger, fontSize: 13 }}>
              {wizard.error}
            </p>
          ) : null}
        </div>
      </div>
    </main>
  );
}
