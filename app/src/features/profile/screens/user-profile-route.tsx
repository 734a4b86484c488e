import { useEffect, useMemo } from 'react';
import { useNavigate, useParams, useSearchParams } from 'react-router';
import { useAppServices, useAuthView } from '../../../app/feature-api/app-services';
import { canGoBack } from '../../../ui/navigation/go-back';
import { resetStackToTab } from '../../../ui/navigation/reset-stack-to-tab';
import { OwnerProfileScreen } from './owner-profile-screen';
import { UserProfileScreen, type ProfileNavigation } from './user-profile-screen';

/**
 * "/profile/[userNo]": takes the open request of its `context` entry when it was made for this account and
 * user, else shows the plain profile. While shown it is the active profile, so opening it again does nothing.
 */
export default function UserProfileRoute() {
  const { stores } = useAppServices();
  const userNo = useParams().userNo ?? '';
  const [search] = useSearchParams();
  const context = search.get('context');
  const account = useAuthView((s) => s.session?.userNo ?? null);
  const navigate = useNavigate();
  const key = context ?? `direct:${userNo}`;
  const spec = useMemo(
    () => stores.profileNavigation.getState().specFor(context, account, userNo) ?? { userNo, source: 'profile_link' },
    [stores, context, account, userNo],
  );

  useEffect(() => {
    const navigation = stores.profileNavigation.getState();
    navigation.activate(key, userNo);
    return () => stores.profileNavigation.getState().release(key);
  }, [stores, key, userNo]);

  const navigation = useMemo<ProfileNavigation>(
    () => ({
      close: () => (canGoBack() ? void navigate(-1) : resetStackToTab(navigate, '/me')),
      openChat: (conversationId) => {
        // Opened from this very chat: going back shows it again without a second copy on the stack.
        if (spec.conversationId === conversationId && canGoBack()) void navigate(-1);
        else void navigate(`/chat/group/${encodeURIComponent(conversationId)}`, { replace: true });
      },
    }),
    [navigate, spec],
  );

  if (account !== null && account === userNo) return <OwnerProfileScreen tab={false} onBack={navigation.close} />;
  return <UserProfileScreen key={userNo} spec={spec} navigation={navigation} />;
}
