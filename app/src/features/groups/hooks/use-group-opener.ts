import { canOpenCollaborationGroup } from '@lurq/core';
import type { CollaborationGroup } from '@lurq/schemas';
import { useEffect, useRef } from 'react';
import { useNavigate } from 'react-router';
import { useCore } from '../../../app/feature-api/app-services';
import { resetStackToTab } from '../../../ui/navigation/reset-stack-to-tab';

/** Opens the group's chat the first time the group can be opened, and never again from this screen. */
export function useGroupOpener(group: CollaborationGroup | null) {
  const core = useCore();
  const navigate = useNavigate();
  const opened = useRef(false);
  useEffect(() => {
    if (opened.current || !group || !canOpenCollaborationGroup(group) || !group.conversationId) return;
    opened.current = true;
    const conversationId = group.conversationId;
    void (async () => {
      await Promise.allSettled([core.auth.refreshSpaces(), core.messaging.conversations.getState().refresh()]);
      resetStackToTab(navigate, '/');
      void navigate(`/chat/group/${encodeURIComponent(conversationId)}`);
    })();
  }, [core, group, navigate]);
}
